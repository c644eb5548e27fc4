#ifndef _RESOURCES_H
#define _RESOURCES_H

#include <SupportDefs.h>

class BFile;
class ResourceBlob;

// The resources of an executable, read once from the ELF section
// ".rsrc_data" of the file on disk (see ResourceBlob.h for its layout).
// A file without that section has no resources; a file that is not ELF
// fails with B_NOT_AN_EXECUTABLE, a damaged one with B_BAD_DATA. The
// data pointers stay valid until the object is set to another file.
class BResources {
public:
	BResources();
	// clobber: start empty, without reading what the file holds.
	BResources(BFile* file, bool clobber = false);
	virtual ~BResources();

	status_t SetTo(BFile* file, bool clobber = false);
	void Unset();
	status_t InitCheck() const;

	const void* LoadResource(type_code type, int32 id, size_t* outSize);
	const void* LoadResource(type_code type, const char* name,
		size_t* outSize);
	bool HasResource(type_code type, int32 id);
	bool HasResource(type_code type, const char* name);

	bool GetResourceInfo(int32 index, type_code* typeFound, int32* idFound,
		const char** nameFound, size_t* lengthFound);
	bool GetResourceInfo(type_code type, int32 index, int32* idFound,
		const char** nameFound, size_t* lengthFound);
	int32 CountResources() const;

private:
	friend struct ResourcesPrivate;

	// The running program's own resources, as they were linked into it;
	// B_ENTRY_NOT_FOUND for a program that has none.
	status_t _SetToRunningImage();

	BResources(const BResources&);
	BResources& operator=(const BResources&);

	ResourceBlob* fBlob;
	status_t fStatus;
};

#endif
