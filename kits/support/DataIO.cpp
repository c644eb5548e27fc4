/*
 * Moves bytes through streams, each layer building on the one below. The exact transfers loop over
 * the virtual Read and Write, which for a positioned stream become ReadAt or WriteAt at the
 * current position and then a Seek past what moved. The memory streams supply those positioned
 * calls, one over a heap block that it owns and grows, the other over a caller's buffer of fixed
 * size. Counts and errors share one signed result, with errors negative. Nothing here locks, so
 * threads that share a stream must take turns themselves.
 */
#include <DataIO.h>

#include <stdlib.h>
#include <string.h>

// Positions are kept below this so that position + size never overflows.
static const off_t kMaxPosition = (off_t)1 << 48;


BDataIO::BDataIO()
{
}


BDataIO::~BDataIO()
{
}


// The base refuses both directions, so a subclass overrides just those it supports.
ssize_t
BDataIO::Read(void*, size_t)
{
	return B_UNSUPPORTED;
}


ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_UNSUPPORTED;
}


status_t
BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead)
{
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t result = Read((char*)buffer + done, size - done);
		if (result < 0) {
			status = (status_t)result;
			break;
		}
		// A count above what was asked for would make size - done wrap around on the next pass, so
		// it ends the loop as an error. Zero means the stream is at its end.
		if (result == 0 || (size_t)result > size - done) {
			status = result == 0 ? B_BAD_DATA : B_ERROR;
			break;
		}
		done += result;
	}
	// Set on failure too, so the caller knows how much of the buffer is filled.
	if (bytesRead != NULL)
		*bytesRead = done;
	return status;
}


status_t
BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten)
{
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t result = Write((const char*)buffer + done, size - done);
		if (result < 0) {
			status = (status_t)result;
			break;
		}
		// A write that moves nothing counts as an error here, since repeating it could loop
		// forever.
		if (result == 0 || (size_t)result > size - done) {
			status = B_IO_ERROR;
			break;
		}
		done += result;
	}
	if (bytesWritten != NULL)
		*bytesWritten = done;
	return status;
}


BPositionIO::BPositionIO()
{
}


BPositionIO::~BPositionIO()
{
}


// The position moves by what was really read: 10 bytes asked for at position 4 with 3 left leave
// it at 7. An error or a zero count leaves it alone.
ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;
	ssize_t result = ReadAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;
	ssize_t result = WriteAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}


// Measures by seeking to the end and back, hence the const_cast: the position changes for a
// moment, though the object looks constant to the caller.
status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t position = Position();
	off_t end = self->Seek(0, SEEK_END);
	if (end < 0)
		return (status_t)end;
	self->Seek(position, SEEK_SET);
	*size = end;
	return B_OK;
}


// Turns a seek request into an absolute position, or a negative error that leaves the caller's
// position unchanged. With length 10, SEEK_END and -4 give 6, while -11 is refused. A result past
// the end is allowed.
static off_t
NewPosition(off_t position, uint32 seekMode, off_t current, off_t length)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET:
			base = 0;
			break;
		case SEEK_CUR:
			base = current;
			break;
		case SEEK_END:
			base = length;
			break;
		default:
			return B_BAD_VALUE;
	}
	// The offset is bounded before the addition, as checking only the sum would come too late to
	// prevent overflow.
	if (position < -kMaxPosition || position > kMaxPosition)
		return B_BAD_VALUE;
	off_t result = base + position;
	if (result < 0 || result > kMaxPosition)
		return B_BAD_VALUE;
	return result;
}


BMallocIO::BMallocIO()
	:
	fBlockSize(256),
	fMallocSize(0),
	fLength(0),
	fData(NULL),
	fPosition(0)
{
}


BMallocIO::~BMallocIO()
{
	free(fData);
}


ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = min_c(size, fLength - (size_t)position);
	memcpy(buffer, fData + position, count);
	return count;
}


ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == NULL || position < 0 || position > kMaxPosition
		|| size > (size_t)kMaxPosition)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	// Cannot overflow, as both parts were held to kMaxPosition above.
	size_t end = (size_t)position + size;
	if (end > fLength) {
		status_t status = _Grow(end);
		if (status != B_OK)
			return status;
		// Writing past the end leaves a gap that realloc does not clear. With length 4 and
		// position 10, bytes 4 to 9 become zero.
		if ((size_t)position > fLength)
			memset(fData + fLength, 0, position - fLength);
		fLength = end;
	}
	memcpy(fData + position, buffer, size);
	return size;
}


off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t result = NewPosition(position, seekMode, fPosition, fLength);
	if (result >= 0)
		fPosition = result;
	return result;
}


off_t
BMallocIO::Position() const
{
	return fPosition;
}


status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0 || size > kMaxPosition)
		return B_BAD_VALUE;
	if ((size_t)size > fLength) {
		status_t status = _Grow(size);
		if (status != B_OK)
			return status;
		memset(fData + fLength, 0, size - fLength);
	}
	// Shrinking only lowers the length and keeps the memory for later growth.
	fLength = size;
	return B_OK;
}


status_t
BMallocIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	*size = fLength;
	return B_OK;
}


// At least 1, because _Grow divides by it.
void
BMallocIO::SetBlockSize(size_t blockSize)
{
	fBlockSize = blockSize > 0 ? blockSize : 1;
}


// Null until something has been allocated; growth may move the block, so a pointer fetched earlier
// does not outlive it.
const void*
BMallocIO::Buffer() const
{
	return fData;
}


size_t
BMallocIO::BufferLength() const
{
	return fLength;
}


status_t
BMallocIO::_Grow(size_t size)
{
	if (size <= fMallocSize)
		return B_OK;
	// Rounds up to whole blocks, then takes double the old size if that is more. With 256-byte
	// blocks, 300 bytes get 512, and a later need of 600 gets 1024 rather than 768, so many small
	// writes cause few reallocations.
	size_t newSize = (size + fBlockSize - 1) / fBlockSize * fBlockSize;
	if (newSize < fMallocSize * 2 && fMallocSize * 2 <= (size_t)kMaxPosition)
		newSize = fMallocSize * 2;
	// Kept apart from fData until it is known to have worked, since a failed realloc leaves the
	// old block valid and still owned.
	char* data = (char*)realloc(fData, newSize);
	if (data == NULL)
		return B_NO_MEMORY;
	fData = data;
	fMallocSize = newSize;
	return B_OK;
}


BMemoryIO::BMemoryIO(void* data, size_t length)
	:
	fReadOnly(false),
	fBuffer((char*)data),
	fLength(length),
	fBufferSize(length),
	fPosition(0)
{
}


// The const is cast away only to share one field; fReadOnly makes WriteAt and SetSize refuse.
BMemoryIO::BMemoryIO(const void* data, size_t length)
	:
	fReadOnly(true),
	fBuffer((char*)data),
	fLength(length),
	fBufferSize(length),
	fPosition(0)
{
}


BMemoryIO::~BMemoryIO()
{
}


ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = min_c(size, fLength - (size_t)position);
	memcpy(buffer, fBuffer + position, count);
	return count;
}


ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fBufferSize)
		return size > 0 ? B_DEVICE_FULL : 0;
	// Writes what fits: 5 bytes at position 6 of an 8-byte buffer store 2, and the next write at 8
	// reports B_DEVICE_FULL.
	size_t count = min_c(size, fBufferSize - (size_t)position);
	memcpy(fBuffer + position, buffer, count);
	if ((size_t)position + count > fLength)
		fLength = position + count;
	return count;
}


off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t result = NewPosition(position, seekMode, fPosition, fLength);
	if (result >= 0)
		fPosition = result;
	return result;
}


off_t
BMemoryIO::Position() const
{
	return fPosition;
}


status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0 || (size_t)size > fBufferSize)
		return B_BAD_VALUE;
	fLength = size;
	return B_OK;
}


status_t
BMemoryIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	*size = fLength;
	return B_OK;
}
