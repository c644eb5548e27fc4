/*
 * Holds a message it owns and a target it does not, and posts a marked copy of a message through
 * the target's looper.
 */
#include <Invoker.h>

#include <Looper.h>
#include <Message.h>
#include <OS.h>


BInvoker::BInvoker()
	:
	fMessage(NULL),
	fTarget(NULL)
{
}


BInvoker::BInvoker(BMessage* message, BHandler* target)
	:
	fMessage(message),
	fTarget(target)
{
}


BInvoker::~BInvoker()
{
	delete fMessage;
}


void
BInvoker::SetMessage(BMessage* message)
{
	// Setting the same message again must not delete it.
	if (message == fMessage)
		return;
	delete fMessage;
	fMessage = message;
}


BMessage*
BInvoker::Message() const
{
	return fMessage;
}


uint32
BInvoker::Command() const
{
	return fMessage != NULL ? fMessage->what : 0;
}


status_t
BInvoker::SetTarget(BHandler* target)
{
	fTarget = target;
	return B_OK;
}


BHandler*
BInvoker::Target() const
{
	return fTarget;
}


status_t
BInvoker::PostCopy(BMessage* message, BHandler* fallback, const void* source,
	const char* field, int32 value) const
{
	if (message == NULL)
		message = fMessage;
	if (message == NULL)
		return B_BAD_VALUE;
	BHandler* target = fTarget != NULL ? fTarget : fallback;
	BLooper* looper = target != NULL ? target->Looper() : NULL;
	// A handler that no looper has added has no queue to post to.
	if (looper == NULL)
		return B_BAD_HANDLER;

	// The fields go into a copy, so the kept message does not gather another set with each call.
	// PostMessage copies again, so a local is enough.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", source);
	copy.AddInt32(field, value);
	return looper->PostMessage(&copy, target);
}
