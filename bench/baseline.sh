#!/bin/sh
# The work of one argument-driven run, done by the shell alone: the lowest
# free number, the same script, the same Terminal command handed to sh.
folder=$1
terminal=$2
n=1
while [ -e "$folder/$n" ] || [ -L "$folder/$n" ]; do
	n=$((n + 1))
done
printf '#!/bin/sh\ncd \nftp -- '\''host'\'' '\''21'\''\n' > "$folder/$n"
sh -c "'$terminal' -t 'Haulport' '$folder/$n' &"
