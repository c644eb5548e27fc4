#ifndef _INVOKER_H
#define _INVOKER_H

#include <SupportDefs.h>

class BHandler;
class BMessage;

// Something that sends a message when invoked: to its target, or to a
// handler its owner names when it has none. It owns its message.
class BInvoker {
public:
	BInvoker();
	BInvoker(BMessage* message, BHandler* target);
	virtual ~BInvoker();

	void SetMessage(BMessage* message);
	BMessage* Message() const;
	uint32 Command() const;
	status_t SetTarget(BHandler* target);
	BHandler* Target() const;

protected:
	// Posts a copy of message, or of the invoker's own one, to the target
	// or else to fallback, marked with the time, the source and one more
	// number the kind of invoker adds.
	status_t PostCopy(BMessage* message, BHandler* fallback,
		const void* source, const char* field, int32 value) const;

private:
	BInvoker(const BInvoker&);
	BInvoker& operator=(const BInvoker&);

	BMessage* fMessage;
	BHandler* fTarget;
};

#endif
