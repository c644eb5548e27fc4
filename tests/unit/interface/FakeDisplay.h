#ifndef FAKE_DISPLAY_H
#define FAKE_DISPLAY_H

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <DisplayBackend.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

// Stands in for a display, which unit tests cannot have: it records the
// windows the kit makes and what they present, and lets a test send
// events through their listeners, as a backend's thread would.
struct FakeWindowRecord {
	std::mutex lock;
	std::string title;
	BRect frame;
	window_type type = B_UNTYPED_WINDOW;
	bool popup = false;
	BackendWindowListener* listener = NULL;
	bool alive = true;
	bool shown = false;
	float minWidth = 0;
	float maxWidth = 0;
	float minHeight = 0;
	float maxHeight = 0;
	int32 width = 0;
	int32 height = 0;
	std::vector<uint32> pixels;

	// Runs a call on the listener unless the window is gone.
	bool Send(const std::function<void(BackendWindowListener*)>& call)
	{
		// The lock stays held during the call, so the window's destructor waits for it and the
		// listener is not used after the window has gone. The mutex is not recursive: a call that
		// came back to this window's setters, Present() or destructor on the same thread would
		// hang.
		std::lock_guard<std::mutex> guard(lock);
		if (!alive)
			return false;
		call(listener);
		return true;
	}

	uint32 PixelAt(int32 x, int32 y)
	{
		std::lock_guard<std::mutex> guard(lock);
		// Before the first Present() width and height are 0, so every point falls out here and the
		// empty vector is not indexed.
		if (x < 0 || y < 0 || x >= width || y >= height)
			return 0;
		return pixels[(size_t)y * width + x];
	}
};

class FakeBackendWindow : public BackendWindow {
public:
	FakeBackendWindow(std::shared_ptr<FakeWindowRecord> record)
		: fRecord(record) {}
	virtual ~FakeBackendWindow()
	{
		std::lock_guard<std::mutex> guard(fRecord->lock);
		fRecord->alive = false;
		fRecord->shown = false;
	}

	virtual void SetTitle(const char* title)
		{ _Lock guard(fRecord->lock); fRecord->title = title; }
	virtual void SetFrame(BRect frame)
		{ _Lock guard(fRecord->lock); fRecord->frame = frame; }
	virtual void SetSizeLimits(float minWidth, float maxWidth,
		float minHeight, float maxHeight)
	{
		_Lock guard(fRecord->lock);
		fRecord->minWidth = minWidth;
		fRecord->maxWidth = maxWidth;
		fRecord->minHeight = minHeight;
		fRecord->maxHeight = maxHeight;
	}
	virtual void Show() { _Lock guard(fRecord->lock); fRecord->shown = true; }
	virtual void Hide() { _Lock guard(fRecord->lock); fRecord->shown = false; }
	virtual void Activate() {}
	virtual void Present(const uint32* pixels, int32 width, int32 height,
		int32 stride, int32, int32, int32, int32)
	{
		_Lock guard(fRecord->lock);
		fRecord->width = width;
		fRecord->height = height;
		fRecord->pixels.resize((size_t)width * height);
		for (int32 y = 0; y < height; y++) {
			for (int32 x = 0; x < width; x++)
				fRecord->pixels[(size_t)y * width + x] = pixels[(size_t)y * stride + x];
		}
	}

private:
	typedef std::lock_guard<std::mutex> _Lock;
	std::shared_ptr<FakeWindowRecord> fRecord;
};

class FakeBackend : public DisplayBackend {
public:
	// Display pixels per unit, as a desktop's resolution gives it.
	FakeBackend(float scale = 1.0f) : fScale(scale) {}

	virtual status_t InitCheck() const { return B_OK; }
	virtual float Scale() const { return fScale; }
	virtual BRect ScreenFrame() const { return BRect(0, 0, 1279, 799); }
	virtual void Beep() {}
	virtual BackendWindow* CreateWindow(const BackendWindowConfig& config,
		BackendWindowListener* listener)
	{
		std::shared_ptr<FakeWindowRecord> record
			= std::make_shared<FakeWindowRecord>();
		record->title = config.title != NULL ? config.title : "";
		record->frame = config.frame;
		record->type = config.type;
		record->popup = config.popup;
		record->minWidth = config.minWidth;
		record->maxWidth = config.maxWidth;
		record->minHeight = config.minHeight;
		record->maxHeight = config.maxHeight;
		record->listener = listener;
		std::lock_guard<std::mutex> guard(fLock);
		fWindows.push_back(record);
		return new FakeBackendWindow(record);
	}
	virtual status_t SetClipboardText(const char* text, int32 length)
		{ return null_display_backend()->SetClipboardText(text, length); }
	virtual status_t GetClipboardText(char** text, int32* length)
		{ return null_display_backend()->GetClipboardText(text, length); }

	// The newest window that matches, or null.
	std::shared_ptr<FakeWindowRecord> Newest(bool popup, bool aliveOnly = true)
	{
		std::lock_guard<std::mutex> guard(fLock);
		// The index is tested before it is decremented, so the unsigned value does not wrap inside
		// the loop: with two windows it visits 1, then 0.
		for (size_t index = fWindows.size(); index-- > 0;) {
			std::shared_ptr<FakeWindowRecord> record = fWindows[index];
			std::lock_guard<std::mutex> recordGuard(record->lock);
			if (record->popup == popup && (!aliveOnly || record->alive))
				return record;
		}
		return NULL;
	}

	int32 CountAlive(bool popup)
	{
		std::lock_guard<std::mutex> guard(fLock);
		int32 count = 0;
		for (const std::shared_ptr<FakeWindowRecord>& record : fWindows) {
			std::lock_guard<std::mutex> recordGuard(record->lock);
			if (record->popup == popup && record->alive)
				count++;
		}
		return count;
	}

private:
	float fScale;
	std::mutex fLock;
	std::vector<std::shared_ptr<FakeWindowRecord>> fWindows;
};

// Sleeps 2000 microseconds between tries, so the default gives up after two seconds or more. The
// condition is evaluated again for the result and must bear repeated calls.
template<typename Condition>
bool
WaitFor(Condition condition, int tries = 1000)
{
	for (int attempt = 0; attempt < tries && !condition(); attempt++)
		snooze(2000);
	return condition();
}

// Round trip through a looper's queue: once it returns, everything
// posted before it, and what handling that posted, has been handled.
class QueueSync : public BHandler {
public:
	QueueSync() : BHandler("sync"), fDone(0) {}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'syn1':
				Looper()->PostMessage('syn2', this);
				break;
			case 'syn2':
				fDone++;
				break;
			default:
				BHandler::MessageReceived(message);
				break;
		}
	}

	// The handler must already belong to a looper, and the caller must not be that looper's
	// thread, which would wait for itself.
	bool Sync()
	{
		// Read before posting: afterwards the reply might already be counted, and the wait would
		// be for one more that never comes.
		int target = fDone.load() + 1;
		Looper()->PostMessage('syn1', this);
		return WaitFor([&] { return fDone.load() >= target; });
	}

private:
	std::atomic<int> fDone;
};

inline BMessage
KeyMessage(const char* bytes, uint32 modifiers)
{
	BMessage message(B_KEY_DOWN);
	message.AddString("bytes", bytes);
	message.AddInt32("key", 0);
	// The cast keeps a byte above 0x7f positive: 0xC3 is stored as 195, not -61. Of a longer
	// character this is just the lead byte.
	message.AddInt32("raw_char", (uint8)bytes[0]);
	message.AddInt32("modifiers", (int32)modifiers);
	return message;
}

#endif
