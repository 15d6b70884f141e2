#!/usr/bin/env bash
# Validates the AppStream metadata as pedantically as appstreamcli can. Arguments: appstreamcli,
# the metadata file. One note may remain: the id's top-level domain is .invalid, the project's
# own, which the validator does not know; every other note fails the test.
set -u
appstreamcli=$1
metainfo=$2
report=$("$appstreamcli" validate --pedantic --no-net "$metainfo" 2>&1)
status=$?
echo "$report"
unexplained=$(grep -E '^[EWIP]: ' <<<"$report" | grep -vE '^I: [^ ]+ cid-maybe-not-rdns ' || true)
if [ "$status" -ne 0 ] || [ -n "$unexplained" ]; then
  echo "FAIL: appstreamcli validate --pedantic: status $status; notes not explained:"
  echo "$unexplained"
  exit 1
fi
