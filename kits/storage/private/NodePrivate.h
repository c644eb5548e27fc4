#ifndef _NODE_PRIVATE_H
#define _NODE_PRIVATE_H

#include <Node.h>

// What the storage kit's other classes and the tests may ask of a BNode
// beyond its public interface.
struct NodePrivate {
	static const char* Path(const BNode* node)
		{ return node->_Path(); }
};

#endif
