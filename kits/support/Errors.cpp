/*
 * Turns a status code into a short English text, first from a table of named codes and then from
 * the C library's errno messages.
 */
#include <Errors.h>

#include <string.h>


const char*
status_text(int status)
{
	// The kit's own codes start just above INT_MIN, far outside the errno range tested at the end,
	// so one without a case here reads "unknown error".
	switch (status) {
		case B_OK:
			return "no error";
		case B_ERROR:
			return "general error";
		case B_BAD_TYPE:
			return "bad type";
		case B_NAME_NOT_FOUND:
			return "name not found";
		case B_BAD_INDEX:
			return "bad index";
		case B_MISMATCHED_VALUES:
			return "mismatched values";
		case B_BAD_DATA:
			return "bad data";
		case B_NO_INIT:
			return "not initialized";
		case B_BAD_HANDLER:
			return "bad handler";
		case B_NOT_AN_EXECUTABLE:
			return "not an executable";
		case B_BAD_SCRIPT_SYNTAX:
			return "bad script syntax";
		case B_LAUNCH_FAILED:
			return "launch failed";
		case B_LAUNCH_FAILED_NO_PREFERRED_APP:
			return "no preferred application";
		case B_NO_DISPLAY:
			return "no display";
	}
	// The others are negated errno values.
	return status < 0 && status > -4096 ? strerror(-status) : "unknown error";
}
