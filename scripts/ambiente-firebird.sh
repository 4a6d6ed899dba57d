# Sourced by ./run: a private Firebird configuration root in SuperClassic mode, so that the service, the
# tests and an isql-fb of the operator can open the same database file at once (the embedded engine's
# default mode lets only one process open a file).
FB_BASE=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_RAIZ=${ARVALIS_FIREBIRD_RAIZ:-/tmp/arvalis-firebird}
if [ -d "$FB_BASE" ]; then
  mkdir -p "$FB_RAIZ"
  for item in lib plugins plugins.conf firebird.msg UDF include; do
    [ -e "$FB_BASE/$item" ] && ln -sfn "$FB_BASE/$item" "$FB_RAIZ/$item"
  done
  # The engine refuses a character-set module whose real path lies outside its root (ISO8859_1 then
  # counts as "not installed"), so intl/ is a real folder with a copy of the module.
  if [ -L "$FB_RAIZ/intl" ]; then rm -f "$FB_RAIZ/intl"; fi
  mkdir -p "$FB_RAIZ/intl"
  cp -u "$FB_BASE/intl/libfbintl.so" "$FB_RAIZ/intl/"
  cp -uL "$FB_BASE/intl/fbintl.conf" "$FB_RAIZ/intl/"
  # No trace plugin: nothing here traces, and the engine would load it into every process.
  printf 'ServerMode = SuperClassic\nProviders = Engine12\nTracePlugin =\n' > "$FB_RAIZ/firebird.conf"
  export FIREBIRD="$FB_RAIZ"
fi
