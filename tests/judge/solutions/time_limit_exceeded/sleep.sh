#!/bin/sh
# Uses no processor time but never ends: only the wall-clock guard stops it.
exec sleep 1000
