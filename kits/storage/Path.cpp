#include <Path.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <Directory.h>
#include <Entry.h>
#include <HostPath.h>
#include <NodePrivate.h>


BPath::BPath()
	:
	fName(NULL),
	fStatus(B_NO_INIT)
{
}


BPath::BPath(const BPath& other)
	:
	fName(NULL),
	fStatus(B_NO_INIT)
{
	*this = other;
}


BPath::BPath(const entry_ref* ref)
	:
	fName(NULL),
	fStatus(B_NO_INIT)
{
	SetTo(ref);
}


BPath::BPath(const BEntry* entry)
	:
	fName(NULL),
	fStatus(B_NO_INIT)
{
	SetTo(entry);
}


BPath::BPath(const char* dir, const char* leaf, bool normalize)
	:
	fName(NULL),
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	:
	fName(NULL),
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::~BPath()
{
	free(fName);
}


status_t
BPath::InitCheck() const
{
	return fStatus;
}


status_t
BPath::SetTo(const entry_ref* ref)
{
	Unset();
	std::string path;
	fStatus = HostPath::ForRef(ref, path);
	if (fStatus == B_OK)
		fStatus = SetTo(path.c_str());
	return fStatus;
}


status_t
BPath::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL)
		return fStatus = B_BAD_VALUE;
	return fStatus = entry->GetPath(this);
}


status_t
BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	// A null or empty leaf is accepted and adds nothing; one that starts with a slash cannot lie
	// below the folder.
	if (path == NULL || path[0] == '\0'
		|| (leaf != NULL && leaf[0] == '/')) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	// The path may be this object's own text.
	std::string full;
	// Must come before Unset(), which frees fName: in path.SetTo(path.Path()) the argument would
	// otherwise be gone.
	status_t status = HostPath::MakeAbsolute(path, full);
	Unset();
	if (status != B_OK)
		return fStatus = status;
	if (leaf != NULL && leaf[0] != '\0')
		full = HostPath::Join(full, leaf);
	HostPath::Clean(full);
	// Dropping ".." as text would be wrong behind a link: if /a/link leads to /x/y, then
	// /a/link/.. is /x and not /a.
	if (normalize || HostPath::HasDotDot(full)) {
		std::string normalized;
		status = HostPath::Normalize(full, normalized);
		if (status != B_OK)
			return fStatus = status;
		full = normalized;
	}
	// The limit includes the terminating null, so the longest text accepted is one byte shorter.
	if (full.size() >= B_PATH_NAME_LENGTH)
		return fStatus = B_NAME_TOO_LONG;
	return fStatus = _Set(full.c_str());
}


status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	if (dir == NULL || dir->InitCheck() != B_OK) {
		Unset();
		return fStatus = dir == NULL ? B_BAD_VALUE : dir->InitCheck();
	}
	std::string folder(NodePrivate::Path(dir));
	return SetTo(folder.c_str(), leaf, normalize);
}


void
BPath::Unset()
{
	free(fName);
	fName = NULL;
	fStatus = B_NO_INIT;
}


status_t
BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return fStatus;
	// A refused argument leaves the path as it was, while a failure inside SetTo() leaves it
	// unset.
	if (path == NULL || path[0] == '/')
		return B_BAD_VALUE;
	std::string current(fName);
	return SetTo(current.c_str(), path, normalize);
}


const char*
BPath::Path() const
{
	return fName;
}


const char*
BPath::Leaf() const
{
	if (fName == NULL)
		return NULL;
	// Absolute text has at least one slash, so strrchr() finds one: "/a/b" gives "b" and "/" gives
	// an empty string.
	return strrchr(fName, '/') + 1;
}


status_t
BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	std::string parent;
	std::string leaf;
	// Both parts are separate strings, so the caller may pass this same object to turn it into its
	// own parent.
	HostPath::Split(fName, parent, leaf);
	if (parent.empty()) {
		path->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	return path->SetTo(parent.c_str());
}


bool
BPath::operator==(const BPath& other) const
{
	// Two unset paths are equal. Set ones are compared as text, so two routes to one file through
	// links differ.
	if (fName == NULL || other.fName == NULL)
		return fName == other.fName;
	return strcmp(fName, other.fName) == 0;
}


bool
BPath::operator==(const char* path) const
{
	if (fName == NULL || path == NULL)
		return fName == path;
	return strcmp(fName, path) == 0;
}


BPath&
BPath::operator=(const BPath& other)
{
	if (this == &other)
		return *this;
	Unset();
	// A source without text gives B_NO_INIT here, whatever error it holds itself.
	if (other.fName != NULL)
		fStatus = _Set(other.fName);
	return *this;
}


BPath&
BPath::operator=(const char* path)
{
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}


status_t
BPath::_Set(const char* text)
{
	fName = strdup(text);
	return fName != NULL ? B_OK : B_NO_MEMORY;
}
