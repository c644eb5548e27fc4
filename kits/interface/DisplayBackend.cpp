#include <DisplayBackend.h>

#include <atomic>

namespace {

class NullDisplayBackend : public DisplayBackend {
public:
	virtual status_t InitCheck() const
	{
		return B_NO_DISPLAY;
	}

	virtual BRect ScreenFrame() const
	{
		return BRect(0, 0, 1023, 767);
	}

	virtual void Beep()
	{
	}

	virtual BackendWindow* CreateWindow(const BackendWindowConfig&,
		BackendWindowListener*)
	{
		return NULL;
	}
};

}

static std::atomic<DisplayBackend*> sBackend(NULL);


DisplayBackend*
null_display_backend()
{
	static NullDisplayBackend sNullBackend;
	return &sNullBackend;
}


// No display module is loaded yet: every window stays without one.
DisplayBackend*
display_backend()
{
	DisplayBackend* backend = sBackend.load();
	return backend != NULL ? backend : null_display_backend();
}


void
set_display_backend(DisplayBackend* backend)
{
	sBackend.store(backend);
}
