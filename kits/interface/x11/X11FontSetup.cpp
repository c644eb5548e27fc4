#include "X11FontSetup.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include <FontCache.h>

static const char* const kSuffix = ".setup";
// The variables fontconfig reads for its configuration and its default
// language, which a match depends on.
static const char* const kVariables[] = { "FONTCONFIG_FILE",
	"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE",
	"LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" };
// A record larger than this is not ours.
static const size_t kMaxRecordSize = 1 << 20;


std::string
X11FontSetup::_FilePath()
{
	std::string cache = FontCache::FilePath();
	return cache.empty() ? cache : cache + kSuffix;
}


// The modification time to the nanosecond, or "-" for a path that is not
// there.
std::string
X11FontSetup::_State(const std::string& path)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return "-";
	char state[64];
	snprintf(state, sizeof(state), "%lld.%09ld", (long long)info.st_mtim.tv_sec,
		(long)info.st_mtim.tv_nsec);
	return state;
}


// Each path, and the folder above each file, where a new file beside it
// shows; a folder's own time shows its new entries. The user's own
// configuration is watched where fontconfig would find it, also while
// it is missing.
std::set<std::string>
X11FontSetup::_Watched(const std::vector<std::string>& paths)
{
	std::vector<std::string> all(paths);
	const char* config = getenv("XDG_CONFIG_HOME");
	const char* home = getenv("HOME");
	std::string userConfig = config != NULL && config[0] == '/' ? config
		: home != NULL && home[0] == '/' ? std::string(home) + "/.config"
		: std::string();
	if (!userConfig.empty()) {
		all.push_back(userConfig + "/fontconfig");
		all.push_back(userConfig + "/fontconfig/fonts.conf");
		all.push_back(userConfig + "/fontconfig/conf.d");
	}
	if (home != NULL && home[0] == '/') {
		all.push_back(std::string(home) + "/.fonts.conf");
		all.push_back(std::string(home) + "/.fonts.conf.d");
	}

	std::set<std::string> watched;
	for (const std::string& path : all) {
		if (path.empty() || path[0] != '/')
			continue;
		watched.insert(path);
		struct stat info;
		if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
			continue;
		size_t slash = path.find_last_of('/');
		watched.insert(slash == 0 ? "/" : path.substr(0, slash));
	}
	return watched;
}


// One line for the font, one for each variable and one for each path;
// empty when one of them cannot be written on a line.
std::string
X11FontSetup::_Record(const std::string& font,
	const std::set<std::string>& watched)
{
	std::string record = "font " + font + "\n";
	for (const char* name : kVariables) {
		const char* value = getenv(name);
		record += std::string("env ") + name + (value != NULL ? "=" : "")
			+ (value != NULL ? value : "") + "\n";
	}
	for (const std::string& path : watched)
		record += "path " + _State(path) + " " + path + "\n";
	size_t lines = 0;
	for (char c : record)
		lines += c == '\n';
	bool whole = record.find('\0') == std::string::npos
		&& lines == 1 + sizeof(kVariables) / sizeof(kVariables[0])
			+ watched.size();
	return whole ? record : std::string();
}


bool
X11FontSetup::Unchanged(const std::string& font)
{
	std::string file = _FilePath();
	if (font.empty() || file.empty())
		return false;
	int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW
		| O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return false;
	std::string stored;
	struct stat info;
	if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
		&& (size_t)info.st_size <= kMaxRecordSize) {
		stored.resize((size_t)info.st_size);
		size_t done = 0;
		while (done < stored.size()) {
			ssize_t count = read(fd, &stored[done], stored.size() - done);
			if (count < 0 && errno == EINTR)
				continue;
			if (count <= 0)
				break;
			done += (size_t)count;
		}
		stored.resize(done);
	}
	close(fd);

	// The paths are the stored ones, looked at again.
	std::set<std::string> paths;
	size_t start = 0;
	while (start < stored.size()) {
		size_t end = stored.find('\n', start);
		if (end == std::string::npos)
			return false;
		std::string line = stored.substr(start, end - start);
		if (line.compare(0, 5, "path ") == 0) {
			size_t blank = line.find(' ', 5);
			if (blank != std::string::npos)
				paths.insert(line.substr(blank + 1));
		}
		start = end + 1;
	}
	return !stored.empty() && _Record(font, paths) == stored;
}


void
X11FontSetup::Write(const std::string& font,
	const std::vector<std::string>& paths)
{
	std::string file = _FilePath();
	std::string record = _Record(font, _Watched(paths));
	if (file.empty() || record.empty() || paths.empty())
		return;
	// The folder is there: the font cache was written into it.
	std::string temporary = file + ".XXXXXX";
	int fd = mkostemp(&temporary[0], O_CLOEXEC);
	if (fd < 0)
		return;
	size_t done = 0;
	while (done < record.size()) {
		ssize_t count = write(fd, record.data() + done, record.size() - done);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			break;
		done += (size_t)count;
	}
	if (close(fd) != 0 || done != record.size()
		|| rename(temporary.c_str(), file.c_str()) != 0)
		unlink(temporary.c_str());
}
