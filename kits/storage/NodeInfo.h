#ifndef _NODE_INFO_H
#define _NODE_INFO_H

#include <Mime.h>
#include <SupportDefs.h>

class BBitmap;
class BNode;
struct entry_ref;

// What the desktop shows for a node. Only executables have icons here:
// those of their signature, found as in BAppFileInfo::GetIcon.
class BNodeInfo {
public:
	BNodeInfo();
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	status_t GetTrackerIcon(BBitmap* icon,
		icon_size which = B_LARGE_ICON) const;
	static status_t GetTrackerIcon(const entry_ref* ref, BBitmap* icon,
		icon_size which = B_LARGE_ICON);

protected:
	BNode* fNode;
	status_t fNodeStatus;
};

#endif
