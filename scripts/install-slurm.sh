#!/usr/bin/env bash
# Installs Slurm (controller, node daemon and client commands) and munge, its
# authentication service, from Debian's packages: what running a grid as a job
# array needs on a machine that is its own one-node cluster. Idempotent.
set -euo pipefail
exec "$(dirname "$0")/install-deps.sh" slurm-wlm munge
