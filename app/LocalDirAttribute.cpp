/*
 * Keeps one text as a named attribute of a file, with an empty text standing for no attribute.
 */
#include "LocalDirAttribute.h"

#include <string.h>

#include <Beep.h>
#include <Node.h>
#include <TypeConstants.h>


LocalDirAttribute::LocalDirAttribute(const char* name)
	:
	fName(name)
{
}


status_t
LocalDirAttribute::Read(const entry_ref& ref, BString& destination) const
{
	BNode node(&ref);
	// One byte more than is read, so the NUL fits even after a full 4095 bytes.
	char buffer[kReadLimit + 1];
	ssize_t bytesRead = node.ReadAttr(fName, B_STRING_TYPE, 0, buffer,
		kReadLimit);
	if (bytesRead < 0)
		return bytesRead;

	buffer[bytesRead] = '\0';
	destination = buffer;
	return B_OK;
}


status_t
LocalDirAttribute::Write(const entry_ref& ref, const char* text) const
{
	BNode node(&ref);
	BString value(text);
	if (value.Length() == 0) {
		node.RemoveAttr(fName);
		return B_OK;
	}

	// The NUL is stored too: "/boot" takes 6 bytes.
	ssize_t size = value.Length() + 1;
	ssize_t written = node.WriteAttr(fName, B_STRING_TYPE, 0, value.String(),
		size);
	if (written != size) {
		beep();
		return written < 0 ? (status_t)written : (status_t)B_IO_ERROR;
	}
	return B_OK;
}
