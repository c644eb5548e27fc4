#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <Looper.h>
#include <Roster.h>

class BWindow;

// The application: its loop runs in the thread that calls Run(). At
// start the command line reaches ArgvReceived, when it holds arguments
// beyond the program's own name, and then ReadyToRun is called.
class BApplication : public BLooper {
public:
	BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const;

	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	// What main returns once Run() is over; 0 unless set.
	void SetExitStatus(int32 status);
	int32 ExitStatus() const;

	status_t GetAppInfo(app_info* info) const;
	const char* Signature() const;

	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

private:
	friend struct ApplicationPrivate;
	struct AppState;

	// Windows register themselves here, so that quitting can ask every
	// window, shown or hidden.
	void _RegisterWindow(BWindow* window);
	void _UnregisterWindow(BWindow* window);

	// From the first window shown, or the display opened, on, SIGTERM,
	// SIGHUP and SIGINT quit the application as B_QUIT_REQUESTED does; a
	// run that shows no window, over in a moment, keeps their default
	// handling and starts no thread for them.
	void _WatchSignals();
	// Called, from the thread that watches the signals, right after
	// such a signal has posted B_QUIT_REQUESTED: what waits in the
	// application's own thread, as an alert's Go() does, ends then, so
	// that the quit comes at once. Set once, by the interface kit.
	static void _SetQuitSignalHook(void (*hook)());

	// The command line that Run() hands to ArgvReceived; taken from the
	// process's own command line unless set before Run().
	void _SetCommandLine(int argc, const char* const* argv);

	void _InitData(const char* signature, status_t* error);
	bool _QuitAllWindows();
	status_t _FindAppInfo(app_info* info) const;
	void _Unlist(BLooper* window);
	void _StopWatchingSignals();

	AppState* fAppState;
	status_t fInitStatus;
};

extern BApplication* be_app;

#endif
