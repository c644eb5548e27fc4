#include <Statable.h>

#include <string.h>


BStatable::~BStatable()
{
}


bool
BStatable::IsFile() const
{
	struct stat info;
	return GetStat(&info) == B_OK && S_ISREG(info.st_mode);
}


bool
BStatable::IsDirectory() const
{
	struct stat info;
	return GetStat(&info) == B_OK && S_ISDIR(info.st_mode);
}


bool
BStatable::IsSymLink() const
{
	struct stat info;
	return GetStat(&info) == B_OK && S_ISLNK(info.st_mode);
}


status_t
BStatable::GetOwner(uid_t* owner) const
{
	if (owner == NULL)
		return B_BAD_VALUE;
	struct stat info;
	status_t status = GetStat(&info);
	if (status == B_OK)
		*owner = info.st_uid;
	return status;
}


status_t
BStatable::SetOwner(uid_t owner)
{
	struct stat info;
	memset(&info, 0, sizeof(info));
	info.st_uid = owner;
	return _SetStat(info, kStatOwner);
}


status_t
BStatable::GetGroup(gid_t* group) const
{
	if (group == NULL)
		return B_BAD_VALUE;
	struct stat info;
	status_t status = GetStat(&info);
	if (status == B_OK)
		*group = info.st_gid;
	return status;
}


status_t
BStatable::SetGroup(gid_t group)
{
	struct stat info;
	memset(&info, 0, sizeof(info));
	info.st_gid = group;
	return _SetStat(info, kStatGroup);
}


status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	if (permissions == NULL)
		return B_BAD_VALUE;
	struct stat info;
	status_t status = GetStat(&info);
	if (status == B_OK)
		*permissions = info.st_mode & 07777;
	return status;
}


status_t
BStatable::SetPermissions(mode_t permissions)
{
	struct stat info;
	memset(&info, 0, sizeof(info));
	info.st_mode = permissions & 07777;
	return _SetStat(info, kStatMode);
}


status_t
BStatable::GetModificationTime(time_t* when) const
{
	if (when == NULL)
		return B_BAD_VALUE;
	struct stat info;
	status_t status = GetStat(&info);
	if (status == B_OK)
		*when = info.st_mtime;
	return status;
}


status_t
BStatable::SetModificationTime(time_t when)
{
	struct stat info;
	memset(&info, 0, sizeof(info));
	info.st_mtime = when;
	return _SetStat(info, kStatModificationTime);
}
