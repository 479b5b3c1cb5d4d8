#!/bin/sh
# memcheck.sh VALGRIND EXE INPUT STATUS
# Runs EXE on INPUT under valgrind. Passes when valgrind reports no error and
# no block left at exit, lost or still reachable, and EXE exits with STATUS.
valgrind=$1 exe=$2 input=$3 expected=$4
"$valgrind" -q --log-fd=3 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --error-exitcode=99 \
    "$exe" < "$input" 3>&2 > /dev/null 2> /dev/null
status=$?
if [ "$status" -ne "$expected" ]; then
    echo "memcheck: $exe < $input exited with $status, expected $expected (99: valgrind found errors)"
    exit 1
fi
