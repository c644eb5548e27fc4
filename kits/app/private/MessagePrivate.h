#ifndef _MESSAGE_PRIVATE_H
#define _MESSAGE_PRIVATE_H

#include <Message.h>

// What the loopers may ask of a BMessage beyond its public interface.
struct MessagePrivate {
	static BHandler* Target(const BMessage* message)
		{ return message->_Target(); }
	static void SetTarget(BMessage* message, BHandler* target)
		{ message->_SetTarget(target); }
};

#endif
