#!/usr/bin/env bash
# Makes the signing key of the stand-in update server once, on this machine. It lives in
# keys/, which git ignores: a private key is never committed. The stand-in hands its
# public key to the client in the settings file it writes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="$root/keys"
key="$dir/standin-update.pem"
[ -s "$key" ] && exit 0
mkdir -p "$dir"
chmod 700 "$dir"
umask 077
openssl genpkey -algorithm ed25519 -out "$key.tmp"
mv "$key.tmp" "$key"
openssl pkey -in "$key" -pubout -out "$dir/standin-update.pub.pem"
echo "setup: made the stand-in signing key in keys/"
