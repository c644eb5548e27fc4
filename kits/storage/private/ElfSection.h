#ifndef _ELF_SECTION_H
#define _ELF_SECTION_H

#include <SupportDefs.h>

class BPositionIO;

// Finds a section of an ELF file (32 or 64 bits, either byte order) by
// name, from the section headers as they are in the file. Every offset
// and size is checked against the file before it is used.
// B_NOT_AN_EXECUTABLE: not an ELF file; B_BAD_DATA: damaged headers, or a
// section that does not lie inside the file; B_ENTRY_NOT_FOUND: no such
// section.
status_t find_elf_section(BPositionIO* file, const char* name,
	off_t* offset, size_t* size);

#endif
