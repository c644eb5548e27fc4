#ifndef RESOURCE_LISTER_H
#define RESOURCE_LISTER_H

#include <stdio.h>

#include <string>

#include <SupportDefs.h>

class BResources;

// Prints one line for each resource: name, type, id, size and the value
// decoded by type (texts, integers, messages, version records), or hex.
class ResourceLister {
public:
	ResourceLister(FILE* output);

	void List(BResources& resources);

	static std::string Quoted(const char* text, size_t length);
	static std::string TypeCode(uint32 code);

private:
	std::string _Value(type_code type, const uint8* data, size_t size);
	std::string _Message(const uint8* data, size_t size);
	std::string _Versions(const uint8* data, size_t size);
	std::string _Hex(const uint8* data, size_t size);

	FILE* fOutput;
};

#endif
