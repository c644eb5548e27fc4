/*
 * Prints the entries of a BResources object as text. List() walks them and _Value() picks a
 * decoder by type code; data whose size or content does not fit its type falls back to hex.
 * _Message() hands its items back to _Value(), but only as int32, string or raw, so the recursion
 * stops after one level. Output goes to the stream given at construction.
 */
#include "ResourceLister.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <AppFileInfo.h>
#include <Message.h>
#include <Resources.h>
#include <TypeConstants.h>

// Indexed by the variety number of a version record; the order must match the table in
// DefinitionParser.cpp.
static const char* const kVarieties[] = { "development", "alpha", "beta",
	"gamma", "golden_master", "final" };


static uint32
LittleEndian32(const uint8* bytes)
{
	// The casts keep a byte of 0x80 or more from being shifted into the sign bit of an int.
	return bytes[0] | (uint32)bytes[1] << 8 | (uint32)bytes[2] << 16
		| (uint32)bytes[3] << 24;
}


// Declared apart to carry the attribute, which has the compiler check the arguments against the
// format.
static std::string
Format(const char* format, ...) __attribute__((format(printf, 1, 2)));


static std::string
Format(const char* format, ...)
{
	char buffer[512];
	va_list args;
	va_start(args, format);
	// Longer results are cut at 511 characters.
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	return buffer;
}


ResourceLister::ResourceLister(FILE* output)
	:
	fOutput(output)
{
}


void
ResourceLister::List(BResources& resources)
{
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size);
			i++) {
		const uint8* data = (const uint8*)resources.LoadResource(type, id,
			&size);
		std::string quotedName = Quoted(name, strlen(name));
		fprintf(fOutput, "%-20s %s  id %-3d size %-5zu %s\n",
			quotedName.c_str(), TypeCode(type).c_str(), (int)id, size,
			_Value(type, data, size).c_str());
	}
}


std::string
ResourceLister::Quoted(const char* text, size_t length)
{
	std::string quoted("\"");
	for (size_t i = 0; i < length; i++) {
		// Unsigned, or a byte like 0xc3 would print as \xffffffc3.
		unsigned char c = text[i];
		if (c == '"' || c == '\\')
			quoted += std::string("\\") + (char)c;
		else if (c < 0x20 || c >= 0x7f)
			quoted += Format("\\x%02x", c);
		else
			quoted += (char)c;
	}
	return quoted + "\"";
}


std::string
ResourceLister::TypeCode(uint32 code)
{
	std::string text("'");
	// Highest byte first, as codes are written; one unprintable byte turns the whole code into a
	// number.
	for (int shift = 24; shift >= 0; shift -= 8) {
		unsigned char c = code >> shift;
		if (!isprint(c))
			return Format("0x%08x", code);
		text += (char)c;
	}
	return text + "'";
}


std::string
ResourceLister::_Value(type_code type, const uint8* data, size_t size)
{
	switch (type) {
		case B_MIME_STRING_TYPE:
		case B_STRING_TYPE:
			// The first zero byte must be the last byte: a zero inside the text, or none at all,
			// shows as hex.
			if (size > 0 && memchr(data, '\0', size) == data + size - 1)
				return Quoted((const char*)data, size - 1);
			break;
		case B_INT32_TYPE:
			if (size == 4) {
				uint32 value = LittleEndian32(data);
				return Format("%d (0x%08x)", (int32)value, value);
			}
			break;
		case B_UINT32_TYPE:
		case B_APP_FLAGS_TYPE:
			if (size == 4) {
				uint32 value = LittleEndian32(data);
				return Format("%u (0x%08x)", value, value);
			}
			break;
		case B_MESSAGE_TYPE:
			return _Message(data, size);
		case B_APP_VERSION_TYPE:
			// Whole records only, since _Versions() reads each one without further size checks.
			if (size > 0 && size % BAppFileInfo::kVersionInfoSize == 0)
				return _Versions(data, size);
			break;
	}
	return _Hex(data, size);
}


std::string
ResourceLister::_Message(const uint8* data, size_t size)
{
	BMessage message;
	if (message.Unflatten((const char*)data, size) != B_OK)
		return "damaged message: " + _Hex(data, size);

	std::string code = TypeCode(message.what);
	// The opening quote tells a printable code from the numeric form.
	std::string text = code[0] == '\''
		? Format("message what %s (%u) {", code.c_str(), message.what)
		: Format("message what %u {", message.what);
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		text += Format("%s %s ", i > 0 ? ";" : "",
			Quoted(name, strlen(name)).c_str()) + TypeCode(type) + " =";
		for (int32 item = 0; item < count; item++) {
			const void* itemData;
			ssize_t itemSize;
			if (message.FindData(name, type, item, &itemData, &itemSize)
					!= B_OK)
				continue;
			text += item > 0 ? ", " : " ";
			text += _Value(type == B_INT32_TYPE || type == B_STRING_TYPE
				? type : (type_code)B_RAW_TYPE, (const uint8*)itemData,
				itemSize);
		}
	}
	return text + " }";
}


std::string
ResourceLister::_Versions(const uint8* data, size_t size)
{
	std::string text;
	size_t recordSize = BAppFileInfo::kVersionInfoSize;
	for (size_t start = 0; start < size; start += recordSize) {
		const uint8* record = data + start;
		uint32 variety = LittleEndian32(record + 12);
		// 6 is the length of kVarieties; a higher number is printed as it is.
		std::string varietyName = variety < 6 ? kVarieties[variety]
			: Format("variety %u", variety);
		// Five 4-byte numbers come first, so the texts start at 20 and 84.
		const char* shortInfo = (const char*)record + 20;
		const char* longInfo = shortInfo + 64;
		if (start > 0)
			text += "; ";
		text += start == 0 ? "app " : start == recordSize ? "system "
			: Format("record %zu ", start / recordSize + 1);
		text += Format("%u.%u.%u %s internal %u ", LittleEndian32(record),
			LittleEndian32(record + 4), LittleEndian32(record + 8),
			varietyName.c_str(), LittleEndian32(record + 16));
		// strnlen() stays inside the field even when no zero byte ends the text.
		text += Quoted(shortInfo, strnlen(shortInfo, 64)) + " "
			+ Quoted(longInfo, strnlen(longInfo, 256));
	}
	return text;
}


std::string
ResourceLister::_Hex(const uint8* data, size_t size)
{
	std::string text("hex");
	for (size_t i = 0; i < size; i++)
		text += Format(" %02x", data[i]);
	return text;
}
