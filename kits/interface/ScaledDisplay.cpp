#include <ScaledDisplay.h>

#include <math.h>

#include <mutex>

#include <Canvas.h>


// What a window was last told, in units and as the pixels sent: a place
// or size reported back is compared with the pixels as a backend rounds
// them.
struct SentFrame {
	std::mutex lock;
	BRect units;
	BRect pixels;

	void Set(BRect frame, float scale)
	{
		std::lock_guard<std::mutex> guard(lock);
		units = frame;
		pixels = ScaledDisplay::FrameToPixels(frame, scale);
	}
};


class ScaledDisplay::Listener : public BackendWindowListener {
public:
	Listener(BackendWindowListener* listener, SentFrame* sent, float scale)
		: fListener(listener), fSent(sent), fScale(scale) {}

	virtual void WindowMoved(BPoint leftTop)
	{
		BPoint units(leftTop.x / fScale, leftTop.y / fScale);
		{
			std::lock_guard<std::mutex> guard(fSent->lock);
			if (pixel_coordinate(leftTop.x)
					== pixel_coordinate(fSent->pixels.left)
				&& pixel_coordinate(leftTop.y)
					== pixel_coordinate(fSent->pixels.top))
				units = fSent->units.LeftTop();
		}
		fListener->WindowMoved(units);
	}

	virtual void WindowResized(float width, float height)
	{
		float unitWidth = SpanToUnits(width, fScale);
		float unitHeight = SpanToUnits(height, fScale);
		{
			std::lock_guard<std::mutex> guard(fSent->lock);
			if (Canvas::SideFor(width) == Canvas::SideFor(fSent->pixels.Width()))
				unitWidth = fSent->units.Width();
			if (Canvas::SideFor(height)
					== Canvas::SideFor(fSent->pixels.Height()))
				unitHeight = fSent->units.Height();
		}
		fListener->WindowResized(unitWidth, unitHeight);
	}

	virtual void CloseRequested() { fListener->CloseRequested(); }
	virtual void Activated(bool active) { fListener->Activated(active); }

	virtual void ExposeRequested(BRect area)
	{
		fListener->ExposeRequested(AreaToUnits(area, fScale));
	}

	virtual void Shown() { fListener->Shown(); }

	virtual void MouseDown(BPoint where, uint32 buttons, uint32 modifiers,
		int32 clicks)
	{
		fListener->MouseDown(_Units(where), buttons, modifiers, clicks);
	}

	virtual void MouseUp(BPoint where, uint32 buttons, uint32 modifiers)
	{
		fListener->MouseUp(_Units(where), buttons, modifiers);
	}

	virtual void MouseMoved(BPoint where, uint32 buttons, uint32 modifiers)
	{
		fListener->MouseMoved(_Units(where), buttons, modifiers);
	}

	virtual void KeyDown(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		fListener->KeyDown(bytes, numBytes, key, rawChar, modifiers);
	}

	virtual void KeyUp(const char* bytes, int32 numBytes, int32 key,
		int32 rawChar, uint32 modifiers)
	{
		fListener->KeyUp(bytes, numBytes, key, rawChar, modifiers);
	}

private:
	BPoint _Units(BPoint where) const
	{
		return BPoint(where.x / fScale, where.y / fScale);
	}

	BackendWindowListener* fListener;
	SentFrame* fSent;
	float fScale;
};


// Owns the backend's window and the listener it was given; the window
// goes first, so that no event reaches the listener once it is deleted.
class ScaledDisplay::Window : public BackendWindow {
public:
	Window(float scale) : fWindow(NULL), fListener(NULL), fScale(scale) {}

	virtual ~Window()
	{
		delete fWindow;
		delete fListener;
	}

	bool Create(DisplayBackend* display, const BackendWindowConfig& config,
		BackendWindowListener* listener)
	{
		fSent.Set(config.frame, fScale);
		fListener = new Listener(listener, &fSent, fScale);
		BackendWindowConfig scaled = config;
		scaled.frame = fSent.pixels;
		scaled.minWidth = SpanToPixels(config.minWidth, fScale);
		scaled.maxWidth = SpanToPixels(config.maxWidth, fScale);
		scaled.minHeight = SpanToPixels(config.minHeight, fScale);
		scaled.maxHeight = SpanToPixels(config.maxHeight, fScale);
		fWindow = display->CreateWindow(scaled, fListener);
		return fWindow != NULL;
	}

	virtual void SetTitle(const char* title) { fWindow->SetTitle(title); }

	virtual void SetFrame(BRect frame)
	{
		fSent.Set(frame, fScale);
		fWindow->SetFrame(FrameToPixels(frame, fScale));
	}

	virtual void SetSizeLimits(float minWidth, float maxWidth,
		float minHeight, float maxHeight)
	{
		fWindow->SetSizeLimits(SpanToPixels(minWidth, fScale),
			SpanToPixels(maxWidth, fScale), SpanToPixels(minHeight, fScale),
			SpanToPixels(maxHeight, fScale));
	}

	virtual void Show() { fWindow->Show(); }
	virtual void Hide() { fWindow->Hide(); }
	virtual void Activate() { fWindow->Activate(); }

	virtual void Present(const uint32* pixels, int32 width, int32 height,
		int32 stride, int32 left, int32 top, int32 right, int32 bottom)
	{
		fWindow->Present(pixels, width, height, stride, left, top, right,
			bottom);
	}

	virtual void SetIcons(const Icon* icons, int32 count)
	{
		fWindow->SetIcons(icons, count);
	}

private:
	BackendWindow* fWindow;
	Listener* fListener;
	SentFrame fSent;
	float fScale;
};


ScaledDisplay::ScaledDisplay(DisplayBackend* display)
	:
	fDisplay(display),
	fScale(display->Scale())
{
}


status_t
ScaledDisplay::InitCheck() const
{
	return fDisplay->InitCheck();
}


float
ScaledDisplay::Scale() const
{
	return fScale;
}


BRect
ScaledDisplay::ScreenFrame() const
{
	return FrameToUnits(fDisplay->ScreenFrame(), fScale);
}


void
ScaledDisplay::Beep()
{
	fDisplay->Beep();
}


BackendWindow*
ScaledDisplay::CreateWindow(const BackendWindowConfig& config,
	BackendWindowListener* listener)
{
	Window* window = new Window(fScale);
	if (!window->Create(fDisplay, config, listener)) {
		delete window;
		return NULL;
	}
	return window;
}


status_t
ScaledDisplay::SetClipboardText(const char* text, int32 length)
{
	return fDisplay->SetClipboardText(text, length);
}


status_t
ScaledDisplay::GetClipboardText(char** text, int32* length)
{
	return fDisplay->GetClipboardText(text, length);
}


BRect
ScaledDisplay::FrameToPixels(BRect frame, float scale)
{
	return BRect(frame.left * scale, frame.top * scale,
		frame.left * scale + SpanToPixels(frame.Width(), scale),
		frame.top * scale + SpanToPixels(frame.Height(), scale));
}


BRect
ScaledDisplay::FrameToUnits(BRect frame, float scale)
{
	return BRect(frame.left / scale, frame.top / scale,
		frame.left / scale + SpanToUnits(frame.Width(), scale),
		frame.top / scale + SpanToUnits(frame.Height(), scale));
}


float
ScaledDisplay::SpanToPixels(float span, float scale)
{
	return (span + 1.0f) * scale - 1.0f;
}


float
ScaledDisplay::SpanToUnits(float span, float scale)
{
	return (span + 1.0f) / scale - 1.0f;
}


BRect
ScaledDisplay::AreaToUnits(BRect area, float scale)
{
	return BRect(floorf(area.left / scale), floorf(area.top / scale),
		ceilf((area.right + 1.0f) / scale) - 1.0f,
		ceilf((area.bottom + 1.0f) / scale) - 1.0f);
}
