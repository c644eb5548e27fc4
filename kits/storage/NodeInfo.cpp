#include <NodeInfo.h>

#include <AppFileInfo.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <NodePrivate.h>


BNodeInfo::BNodeInfo()
	:
	fNode(NULL),
	fNodeStatus(B_NO_INIT)
{
}


BNodeInfo::BNodeInfo(BNode* node)
	:
	fNode(NULL),
	fNodeStatus(B_NO_INIT)
{
	SetTo(node);
}


BNodeInfo::~BNodeInfo()
{
}


status_t
BNodeInfo::SetTo(BNode* node)
{
	fNode = NULL;
	if (node == NULL)
		return fNodeStatus = B_BAD_VALUE;
	if (node->InitCheck() != B_OK)
		return fNodeStatus = node->InitCheck();
	fNode = node;
	return fNodeStatus = B_OK;
}


status_t
BNodeInfo::InitCheck() const
{
	return fNodeStatus;
}


status_t
BNodeInfo::GetTrackerIcon(BBitmap* icon, icon_size which) const
{
	if (fNodeStatus != B_OK)
		return fNodeStatus;
	if (NodePrivate::Path(fNode) == NULL)
		return B_ENTRY_NOT_FOUND;
	BFile file(NodePrivate::Path(fNode), B_READ_ONLY);
	BAppFileInfo info(&file);
	status_t status = info.InitCheck();
	if (status != B_OK)
		return status;
	return info.GetIcon(icon, which);
}


status_t
BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon,
	icon_size which)
{
	BFile file(ref, B_READ_ONLY);
	BAppFileInfo info(&file);
	status_t status = info.InitCheck();
	if (status != B_OK)
		return status;
	return info.GetIcon(icon, which);
}
