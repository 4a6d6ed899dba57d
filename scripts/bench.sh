#!/usr/bin/env bash
# Builds and runs the benchmarks and prints their figures as one table.
set -euo pipefail
BUILD=$1
cmake --build "$BUILD" --target bench >/dev/null
echo "| medição | resultado | meta |"
echo "|---|---|---|"
"$BUILD/bench/remoto/bench_remoto" | awk -F'|' '/^\| remoto/ {
  gsub(/^ +| +$/, "", $2); gsub(/ /, "", $3); gsub(/ /, "", $5); gsub(/ /, "", $6); gsub(/ /, "", $7); gsub(/ /, "", $8);
  printf "| %s, %s clientes | p50 %s ms, p99 %s ms, %s chamadas/s, %s falhas | p99 < 5 ms com 50 clientes |\n", $2, $3, $5, $6, $7, $8 }'
"$BUILD/bench/ciclo/bench_ciclo"
"$BUILD/bench/relatorio/bench_relatorio"
"$BUILD/bench/painel/bench_painel"
"$BUILD/bench/exportacao/bench_exportacao"
