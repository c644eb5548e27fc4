/*
 * Loads the resources of an executable and finds them by type with id or name, or by index.
 * SetTo() gets the section's bytes through a cache shared by the whole process and lets
 * ResourceBlob parse them into fBlob; _SetToRunningImage() parses records already in memory
 * instead. Names and data handed out belong to fBlob and end with the next SetTo(),
 * _SetToRunningImage() or Unset(), or with the object. The lookups do not test fStatus: after a
 * failure the blob is empty, so they find nothing.
 */
#include <Resources.h>

#include <sys/stat.h>

#include <mutex>
#include <vector>

#include <ElfSection.h>
#include <File.h>
#include <ResourceBlob.h>

static const char kSectionName[] = ".rsrc_data";


// Reads the resource section's bytes; B_ENTRY_NOT_FOUND when the file has
// none.
static status_t
ReadSection(BFile* file, std::vector<uint8>& data)
{
	off_t offset;
	size_t size;
	status_t status = find_elf_section(file, kSectionName, &offset, &size);
	if (status != B_OK)
		return status;
	// Tested before the buffer is made, since the size comes from the file and a damaged one could
	// ask for far too much memory.
	if (size > ResourceBlob::kMaxSize)
		return B_BAD_DATA;

	data.resize(size);
	ssize_t read = file->ReadAt(offset, data.data(), size);
	if (read < 0)
		return read;
	// A short read, as when the section reaches past the end of the file, counts as damage.
	return (size_t)read == size ? B_OK : (status_t)B_BAD_DATA;
}


// The records that the resource tool links into a program, one for each
// blob it put into the resource section.
struct rsrc_image {
	const unsigned char* data;
	unsigned long size;
};
// The linker supplies these two bounds for a section named rsrc_images. Being weak, they are null
// in a program without that section, which still links.
extern "C" rsrc_image __start_rsrc_images[] __attribute__((weak));
extern "C" rsrc_image __stop_rsrc_images[] __attribute__((weak));


// A program asks for its own executable's resources several times while
// it starts: the last file read is kept, as long as it is unchanged.
struct SectionCache {
	// Guards all the other fields, which mean nothing until valid is set.
	std::mutex lock;
	bool valid = false;
	dev_t device;
	ino_t inode;
	off_t size;
	struct timespec modified;
	status_t status;
	std::vector<uint8> data;

	// Device and inode identify the file; size and modification time, down to the nanosecond, show
	// whether it was changed in place.
	bool Holds(const struct stat& info) const
	{
		return valid && device == info.st_dev && inode == info.st_ino
			&& size == info.st_size
			&& modified.tv_sec == info.st_mtim.tv_sec
			&& modified.tv_nsec == info.st_mtim.tv_nsec;
	}
};

static SectionCache sSectionCache;


static status_t
ReadSectionCached(BFile* file, std::vector<uint8>& data)
{
	struct stat info;
	// With no stat record to compare, the file is read directly and the cache stays as it is.
	if (file->GetStat(&info) != B_OK)
		return ReadSection(file, data);

	// Held during the read as well, so threads that start together wait for one read instead of
	// each doing their own.
	std::lock_guard<std::mutex> guard(sSectionCache.lock);
	if (!sSectionCache.Holds(info)) {
		// The outcome is kept even when it is an error, so an unchanged file without the section
		// is not searched again.
		sSectionCache.status = ReadSection(file, sSectionCache.data);
		sSectionCache.device = info.st_dev;
		sSectionCache.inode = info.st_ino;
		sSectionCache.size = info.st_size;
		sSectionCache.modified = info.st_mtim;
		sSectionCache.valid = true;
	}
	// Copied under the lock, because another thread may refill the cache as soon as it is
	// released. The bytes count only when the status is B_OK.
	data = sSectionCache.data;
	return sSectionCache.status;
}


BResources::BResources()
	:
	fBlob(new ResourceBlob),
	fStatus(B_NO_INIT)
{
}


BResources::BResources(BFile* file, bool clobber)
	:
	fBlob(new ResourceBlob),
	fStatus(B_NO_INIT)
{
	SetTo(file, clobber);
}


BResources::~BResources()
{
	delete fBlob;
}


status_t
BResources::SetTo(BFile* file, bool clobber)
{
	Unset();
	if (file == NULL)
		return fStatus = B_BAD_VALUE;
	if (file->InitCheck() != B_OK)
		return fStatus = file->InitCheck();

	std::vector<uint8> data;
	status_t status = ReadSectionCached(file, data);
	if (status == B_ENTRY_NOT_FOUND)
		return fStatus = B_OK;
	if (status != B_OK)
		return fStatus = status;
	// Parsing happens with clobber set too, so a damaged section still gives an error; the items
	// are dropped only afterwards.
	status = fBlob->Parse(data.data(), data.size());
	if (status == B_OK && clobber)
		fBlob->MakeEmpty();
	return fStatus = status;
}


// The running program's own resources, as they were linked into it.
status_t
BResources::_SetToRunningImage()
{
	Unset();
	const rsrc_image* first = __start_rsrc_images;
	const rsrc_image* end = __stop_rsrc_images;
	if (first == NULL || first == end)
		return fStatus = B_ENTRY_NOT_FOUND;
	for (const rsrc_image* image = first; image < end; image++) {
		// Parse() adds to what is there, so the records form one list, in which an earlier record
		// wins over a later one with the same type and id.
		status_t status = fBlob->Parse(image->data, image->size);
		if (status != B_OK) {
			// One damaged record also discards the items of those before it, so that no partial
			// set remains.
			fBlob->MakeEmpty();
			return fStatus = status;
		}
	}
	return fStatus = B_OK;
}


void
BResources::Unset()
{
	fBlob->MakeEmpty();
	fStatus = B_NO_INIT;
}


status_t
BResources::InitCheck() const
{
	return fStatus;
}


static const void*
DataOf(const ResourceBlob::Item* item, size_t* outSize)
{
	// Here outSize is left untouched, so callers must test the pointer before they use the size.
	if (item == NULL)
		return NULL;
	if (outSize != NULL)
		*outSize = item->data.size();
	// Empty data still needs a pointer that is not null.
	static const uint8 kNothing = 0;
	return item->data.empty() ? &kNothing : item->data.data();
}


const void*
BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
	return DataOf(fBlob->Find(type, id), outSize);
}


const void*
BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
	return DataOf(fBlob->Find(type, name), outSize);
}


bool
BResources::HasResource(type_code type, int32 id)
{
	return fBlob->Find(type, id) != NULL;
}


bool
BResources::HasResource(type_code type, const char* name)
{
	return fBlob->Find(type, name) != NULL;
}


static void
Describe(const ResourceBlob::Item* item, type_code* typeFound,
	int32* idFound, const char** nameFound, size_t* lengthFound)
{
	if (typeFound != NULL)
		*typeFound = item->type;
	if (idFound != NULL)
		*idFound = item->id;
	// Points into the item's own string; no copy is made for the caller.
	if (nameFound != NULL)
		*nameFound = item->name.c_str();
	if (lengthFound != NULL)
		*lengthFound = item->data.size();
}


bool
BResources::GetResourceInfo(int32 index, type_code* typeFound,
	int32* idFound, const char** nameFound, size_t* lengthFound)
{
	const ResourceBlob::Item* item = fBlob->ItemAt(index);
	if (item == NULL)
		return false;
	Describe(item, typeFound, idFound, nameFound, lengthFound);
	return true;
}


bool
BResources::GetResourceInfo(type_code type, int32 index, int32* idFound,
	const char** nameFound, size_t* lengthFound)
{
	if (index < 0)
		return false;
	for (int32 i = 0; i < fBlob->CountItems(); i++) {
		const ResourceBlob::Item* item = fBlob->ItemAt(i);
		// The index counts matching items only, and && keeps other types from lowering it. For
		// types A, B, A and index 1 of A, the first A lowers it to 0, B is passed over and the
		// second A is returned.
		if (item->type == type && index-- == 0) {
			Describe(item, NULL, idFound, nameFound, lengthFound);
			return true;
		}
	}
	return false;
}


int32
BResources::CountResources() const
{
	return fBlob->CountItems();
}
