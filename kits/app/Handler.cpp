/*
 * Receives messages on behalf of a looper and passes them along a chain of next handlers. The
 * looper sets the back pointer as it adds or removes a handler.
 */
#include <Handler.h>

#include <stdlib.h>
#include <string.h>

#include <Looper.h>


BHandler::BHandler(const char* name)
	:
	fName(name != NULL ? strdup(name) : NULL),
	fLooper(NULL),
	fNextHandler(NULL)
{
}


BHandler::~BHandler()
{
	// Leaving the list first makes the looper drop messages still queued for this handler instead
	// of dispatching them to freed memory.
	if (fLooper != NULL && fLooper != this)
		fLooper->RemoveHandler(this);
	free(fName);
}


// Passes the message on to the next handler; the end of the chain drops it.
void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != NULL && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}


BLooper*
BHandler::Looper() const
{
	return fLooper;
}


void
BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != NULL ? strdup(name) : NULL;
}


const char*
BHandler::Name() const
{
	return fName;
}


BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}


void
BHandler::SetNextHandler(BHandler* handler)
{
	fNextHandler = handler;
}


void
BHandler::_SetLooper(BLooper* looper)
{
	fLooper = looper;
}
