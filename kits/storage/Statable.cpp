/*
 * Answers questions about a node and changes it through two calls, GetStat() and _SetStat(). A
 * getter fetches the whole stat record and picks one field from it. A setter fills one field of a
 * zeroed record and passes a flag that names it; the other fields are just zeros, so _SetStat()
 * must go by the flag.
 */
#include <Statable.h>


BStatable::~BStatable()
{
}


static bool
HasFileType(const BStatable& node, mode_t type)
{
	struct stat info;
	// The type bits are compared as a whole because types share bits: S_IFLNK (0120000) contains
	// S_IFREG (0100000). A failed GetStat() makes all three type questions false.
	return node.GetStat(&info) == B_OK && (info.st_mode & S_IFMT) == type;
}


// Gives one field of the node's stat record.
template<typename Value, typename Field>
static status_t
ReadField(const BStatable& node, Value* value, Field field)
{
	if (value == NULL)
		return B_BAD_VALUE;
	struct stat info;
	status_t status = node.GetStat(&info);
	// On failure the caller's value stays as it was.
	if (status == B_OK)
		*value = field(info);
	return status;
}


bool
BStatable::IsFile() const
{
	return HasFileType(*this, S_IFREG);
}


bool
BStatable::IsDirectory() const
{
	return HasFileType(*this, S_IFDIR);
}


bool
BStatable::IsSymLink() const
{
	return HasFileType(*this, S_IFLNK);
}


status_t
BStatable::GetOwner(uid_t* owner) const
{
	return ReadField(*this, owner,
		[](const struct stat& info) { return info.st_uid; });
}


status_t
BStatable::SetOwner(uid_t owner)
{
	struct stat info = {};
	info.st_uid = owner;
	return _SetStat(info, kStatOwner);
}


status_t
BStatable::GetGroup(gid_t* group) const
{
	return ReadField(*this, group,
		[](const struct stat& info) { return info.st_gid; });
}


status_t
BStatable::SetGroup(gid_t group)
{
	struct stat info = {};
	info.st_gid = group;
	return _SetStat(info, kStatGroup);
}


status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	return ReadField(*this, permissions,
		[](const struct stat& info) { return info.st_mode & 07777; });
}


status_t
BStatable::SetPermissions(mode_t permissions)
{
	struct stat info = {};
	// Drops the file type, so a mode copied from a stat record works too: 0100644 becomes 0644.
	info.st_mode = permissions & 07777;
	return _SetStat(info, kStatMode);
}


status_t
BStatable::GetModificationTime(time_t* when) const
{
	return ReadField(*this, when,
		[](const struct stat& info) { return info.st_mtime; });
}


status_t
BStatable::SetModificationTime(time_t when)
{
	struct stat info = {};
	info.st_mtime = when;
	return _SetStat(info, kStatModificationTime);
}
