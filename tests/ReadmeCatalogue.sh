#!/usr/bin/env bash
# Runs the commands of the README's section "The catalogue on the web" as a
# newcomer types them, from the checkout: make a key, publish the shipped
# catalogue, serve it with python3's web server, point the app at it; then
# start the app again with the server gone, and serve the same folder with
# nginx from the configuration the README writes. The program paths the
# README names are the build's (scripts/run builds and then runs the
# program with the same arguments), the app runs without a display (its
# tour, headless), and the README's port is swapped for a free one, as other
# runs may share this machine. Fails when a command fails, when a run does
# not show the published catalogue, or when anything is left in the checkout.
#   ReadmeCatalogue.sh README SOURCE_DIR TOOL PROGRAM HOME_DIR
set -euo pipefail
readme=$1 source_dir=$2 tool=$3 program=$4 home_dir=$5

fail() {
    echo "readme.catalogue: $*" >&2
    exit 1
}

# Both servers are packages of scripts/packages.txt; without them the test
# is skipped (status 77), as the tests that need nginx are.
for needed in python3 /usr/sbin/nginx; do
    command -v "$needed" > /dev/null || { echo "readme.catalogue: $needed is not installed; skipped"; exit 77; }
done

# The indented blocks of the section, one file each (block1, block2, ...).
blocks=$(mktemp -d)
awk -v out="$blocks" '
    /^## / { inSection = ($0 == "## The catalogue on the web"); next }
    !inSection { next }
    /^    / { if (!inBlock) { ++count; inBlock = 1 } print substr($0, 5) > (out "/block" count); next }
    /^$/ { next }
    { inBlock = 0 }
' "$readme"
[ -f "$blocks/block1" ] && [ -f "$blocks/block2" ] || fail "$readme: the section needs the publishing and the nginx commands"
grep -q 'addonshelf-catalogue publish' "$blocks/block1" || fail "$readme: no publish command"
grep -q '^scripts/run .*--catalogue' "$blocks/block1" || fail "$readme: no run with --catalogue"

# A port that nothing listens on now, below the range the kernel hands out
# to outgoing connections and to other tests' servers that bind port 0, so
# that none of those can take it between this check and the server's bind.
ephemeralLow=32768
read -r ephemeralLow _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
[ "$ephemeralLow" -gt 21024 ] 2>/dev/null || ephemeralLow=32768
port=""
for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % (ephemeralLow - 20000)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
        port=$candidate
        break
    fi
done
[ -n "$port" ] || fail "no free port"

# What the README says, with the build's programs and the free port; after
# each server started in the background, a wait until it listens.
adapt() {
    sed -e "s|build/default/app/addonshelf-catalogue|$tool|g" -e "s|^scripts/run |$program |" \
        -e "s|8731|$port|g" "$1" | awk -v port="$port" '
        { print }
        /&$/ { print "servers=\"$servers $!\""
               print "for i in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/" port ") 2>/dev/null && break; sleep 0.1; done" }'
}
run_line=$(grep '^scripts/run ' "$blocks/block1" | sed -e "s|^scripts/run |$program |" -e "s|8731|$port|g")

before=$(cd "$source_dir" && find content docs -type f | sort | sha256sum)
log=$home_dir/run.log
rm -rf "$home_dir" && mkdir -p "$home_dir"
cat > "$home_dir/commands.sh" <<END
set -euo pipefail
servers=""
trap 'for pid in \$servers; do kill \$pid 2>/dev/null || true; done; wait' EXIT
stop_servers() { for pid in \$servers; do kill \$pid; wait \$pid 2>/dev/null || true; done; servers=""; }
$(adapt "$blocks/block1")
echo "site: \$site"
echo "== again, with the server gone"
stop_servers
$run_line
echo "== nginx"
$(adapt "$blocks/block2")
$run_line
stop_servers
cp "\$site/data/addonshelf.log" "$home_dir/app.log"
rm -rf "\$site" "\$site.key" "\$site.pub"
END
status=0
(cd "$source_dir" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$home_dir/data" XDG_STATE_HOME="$home_dir/state" \
    bash "$home_dir/commands.sh") > "$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || fail "the commands ended with status $status"
applog=$home_dir/app.log
url="http://127.0.0.1:$port/catalogue.json"
# Three starts: the first fetches and shows the published catalogue, the
# second shows it from the cache and keeps it with the server gone, the
# third revalidates it with nginx.
[ "$(grep -c "catalogue $url: showing version [0-9]* (12 records)" "$applog")" -ge 3 ] ||
    fail "the app did not show the published catalogue on every start (see $applog)"
grep -q "catalogue $url: Cannot connect to destination host; keeping version" "$applog" ||
    fail "the start with the server gone did not keep the cached catalogue"
grep -Eq "catalogue $url: (not modified|unchanged), version [0-9]+ stays" "$applog" ||
    fail "the start with nginx did not find the same catalogue"
after=$(cd "$source_dir" && find content docs -type f | sort | sha256sum)
[ "$before" = "$after" ] || fail "the commands changed the checkout's content or docs folder"
rm -rf "$blocks"
echo "readme.catalogue: ok"
