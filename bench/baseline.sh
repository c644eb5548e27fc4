#!/bin/sh
# The work of one argument-driven run, done by the shell alone: the script
# folder made and checked, the attribute read, the lowest free number, the
# same script, the same Terminal command handed to sh, the frame file
# compared and written only when it differs.
#   baseline.sh SCRIPT_FOLDER TERMINAL SETTINGS_FOLDER
folder=$1
terminal=$2
settings=$3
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
printf '#!/bin/sh\ncd %s\nftp -- '\''host'\'' '\''21'\''\n' "$dir" \
	> "$folder/$n" || exit 255
set +C
sh -c "'$terminal' -t 'Haulport' '$folder/$n' &"

mkdir -p "$settings"
frame='\115\107\115\123\001\000\000\000\074\000\000\000\000\000\000\000\001\000\000\000\124\103\105\122\001\010\000\000\001\000\000\000\167\151\156\146\162\141\155\145\020\000\000\000\000\000\226\103\000\000\110\103\000\000\037\104\000\200\246\103'
printf "$frame" | cmp -s - "$settings/settings" && exit 0
printf "$frame" > "$settings/.settings.$$" && mv "$settings/.settings.$$" "$settings/settings"
