#ifndef _NODE_H
#define _NODE_H

#include <SupportDefs.h>
#include <Statable.h>
#include <StorageDefs.h>

class BEntry;
struct entry_ref;

// Host: the prefix that an attribute's name carries among the file's
// extended attributes, as getfattr shows them ("user.name").
#define B_HOST_ATTRIBUTE_PREFIX "user."

struct attr_info {
	uint32 type;
	off_t size;
};

// A node of the file system, with its attributes. An attribute "name"
// is the extended attribute "user.name" and holds exactly the bytes
// written; its type code is kept beside it, big-endian in four bytes,
// as "user.mossgate.type.name". A value set by other means has no type
// and reads as any type.
class BNode : public BStatable {
public:
	BNode();
	BNode(const char* path);
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	virtual ~BNode();

	status_t InitCheck() const;
	status_t SetTo(const char* path);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	void Unset();

	virtual status_t GetStat(struct stat* st) const;
	status_t Sync();
	// B_OK when this process may change the node, its attributes
	// included: it has write permission on a volume that is writable.
	status_t CheckWriteAccess() const;

	// Bytes read or written, or an error. A read gives the stored bytes
	// whatever type they were written with (GetAttrInfo tells the type).
	// Writing at offset 0 replaces the value, at any other offset it
	// goes into the value as it is.
	ssize_t ReadAttr(const char* name, type_code type, off_t offset,
		void* buffer, size_t length) const;
	ssize_t WriteAttr(const char* name, type_code type, off_t offset,
		const void* buffer, size_t length);
	status_t RemoveAttr(const char* name);
	status_t GetAttrInfo(const char* name, attr_info* info) const;

protected:
	// The absolute path the node was opened by, or null; for a folder,
	// the path with every link resolved.
	const char* _Path() const;

	virtual status_t _SetStat(const struct stat& st, uint32 which);

	// Takes over an open descriptor and the path it was opened by.
	status_t _Adopt(int fd, const char* path);
	// The path is resolved from the descriptor when it is first asked
	// for: most folders are opened only to work inside them.
	void _ResolvePathOnUse();
	// Leaves the node unset, with InitCheck() returning error.
	status_t _SetError(status_t error);
	int _FileDescriptor() const { return fFd; }

private:
	friend struct NodePrivate;

	BNode(const BNode&);
	BNode& operator=(const BNode&);

	int fFd;
	mutable char* fPath;
	mutable bool fResolvePath;
	status_t fStatus;
};

#endif
