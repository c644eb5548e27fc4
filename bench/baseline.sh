#!/bin/sh
# The work of one argument-driven run, done by the shell alone: the script
# folder made and checked, the attribute read, the lowest free number, the
# same script, the same Terminal command handed to sh.
#   baseline.sh SCRIPT_FOLDER TERMINAL
folder=$1
terminal=$2
mkdir -p -m 700 "$folder"
[ -d "$folder" ] && [ ! -L "$folder" ] && [ -O "$folder" ] || exit 255
case $(stat -c %A "$folder") in
	?????w????|????????w?) exit 255 ;;
esac
dir=$(getfattr --only-values -n user.haulport:dir "$0" 2>/dev/null)
n=1
while [ -e "$folder/$n" ] || [ -L "$folder/$n" ]; do
	n=$((n + 1))
done
set -C
check='[ $? -eq 0 ] || { printf '\''%s: cannot go to your home folder %s: it does not exist or cannot be entered.\n'\'' '\''Haulport'\'' "$HOME"; read -p '\''(Press Enter to close) '\'' answer; exit 1; }'
printf '#!/bin/sh\ncd %s\n%s\nftp -- '\''host'\'' '\''21'\''\n' "$dir" "$check" \
	> "$folder/$n" || exit 255
set +C
sh -c "'$terminal' -t 'Haulport' '$folder/$n' &"

