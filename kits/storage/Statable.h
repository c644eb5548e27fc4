#ifndef _STATABLE_H
#define _STATABLE_H

#include <sys/stat.h>
#include <time.h>

#include <SupportDefs.h>

// What every node can tell about itself from its stat record.
class BStatable {
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetOwner(uid_t* owner) const;
	status_t SetOwner(uid_t owner);
	status_t GetGroup(gid_t* group) const;
	status_t SetGroup(gid_t group);
	status_t GetPermissions(mode_t* permissions) const;
	status_t SetPermissions(mode_t permissions);
	status_t GetModificationTime(time_t* when) const;
	status_t SetModificationTime(time_t when);

protected:
	enum {
		kStatMode = 0x01,
		kStatOwner = 0x02,
		kStatGroup = 0x04,
		kStatModificationTime = 0x08,
	};

	// Applies the fields of st that which names.
	virtual status_t _SetStat(const struct stat& st, uint32 which) = 0;
};

#endif
