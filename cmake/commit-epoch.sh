#!/bin/sh
# Link launcher: stamps the program with the time of the last commit instead of the link time, so
# that two builds of one commit are byte-identical. A given SOURCE_DATE_EPOCH wins.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null) || true
    [ -n "$SOURCE_DATE_EPOCH" ] && export SOURCE_DATE_EPOCH
fi
exec "$@"
