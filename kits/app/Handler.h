/*
 * Declares the base of all message receivers, loopers included, tied to at most one looper at a
 * time.
 */
#ifndef _HANDLER_H
#define _HANDLER_H

#include <Message.h>
#include <SupportDefs.h>

class BLooper;

class BHandler {
public:
	BHandler(const char* name = NULL);
	virtual ~BHandler();

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	void SetName(const char* name);
	const char* Name() const;

	BHandler* NextHandler() const;
	void SetNextHandler(BHandler* handler);

private:
	friend class BLooper;
	void _SetLooper(BLooper* looper);

	char* fName;
	BLooper* fLooper;
	/* Not owned: the destructor leaves it alone. */
	BHandler* fNextHandler;
};

#endif
