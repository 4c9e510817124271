# shellcheck shell=bash
# Sourced by the tests of the metadata and the package: AppStream's validator, offline and strict
# (any note but a pedantic one counts), except for these three notes, each meant:
# - a control in <requires> keeps the game off machines without one: for a game played with both
#   mouse buttons and nothing else, that is what is meant;
# - there is no home page yet (the metadata says why), which AppStream 1.0 warns of;
# - AppStream before 1.0 (Debian 12) does not know the <developer> element that 1.0 asks for in
#   place of <developer_name>.
# Its --override would not serve: the validator of Debian 12 refuses to override a note it does
# not know, so the notes are read one a line ("W: ID:LINE: TAG HINT").

# Prints every other note, or why the validator could not run at all.
# Usage: rejected_appstream_notes validate FILE | rejected_appstream_notes validate-tree FOLDER
rejected_appstream_notes() {
    local status=0 notes
    notes=$(appstreamcli "$1" --no-net --pedantic --no-color "$2") || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "appstreamcli $1 could not check $2 (status $status): $notes"
        return 0
    fi
    grep -E '^ *[EWI]: ' <<<"$notes" |
        grep -vE '^ *[EWI]: [^ ]+: (relation-control-in-requires|url-homepage-missing|unknown-tag developer)( |$)' ||
        true
}
