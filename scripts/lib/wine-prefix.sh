# shellcheck shell=bash
# Sourced by the scripts that run Wine in prefixes made from one made beforehand (windows.sh,
# wine-game.sh).
#
# copy_prefix BASE DEST: DEST becomes the prefix BASE, as hard links to BASE's files, but for the
# registry's (system.reg, user.reg, userdef.reg), which are copies: Wine rewrites those in place,
# so that through a link every run would rewrite BASE's, and a game starting meanwhile could read
# a half-written registry. windows.sh checks that BASE's registry stays as it was made.
copy_prefix() {
    mkdir -p "$2"
    cp -al "$1/." "$2/"
    cp --remove-destination "$1"/*.reg "$2/"
}

# registry_digest PREFIX: one line that changes when any file of PREFIX's registry does.
registry_digest() { cat "$1"/*.reg | sha256sum; }
