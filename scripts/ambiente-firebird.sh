# Sourced by ./run: a private Firebird configuration root in SuperClassic mode, so that the service, the
# tests and an isql-fb of the operator can open the same database file at once (the embedded engine's
# default mode lets only one process open a file).
FB_BASE=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_RAIZ=${ARVALIS_FIREBIRD_RAIZ:-/tmp/arvalis-firebird}
if [ -d "$FB_BASE" ]; then
  mkdir -p "$FB_RAIZ"
  for item in intl lib plugins plugins.conf firebird.msg UDF include; do
    [ -e "$FB_BASE/$item" ] && ln -sfn "$FB_BASE/$item" "$FB_RAIZ/$item"
  done
  printf 'ServerMode = SuperClassic\nProviders = Engine12\n' > "$FB_RAIZ/firebird.conf"
  export FIREBIRD="$FB_RAIZ"
fi
