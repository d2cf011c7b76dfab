#!/usr/bin/env bash
# A server that speaks SQL Server's protocol (TDS) and dialect (T-SQL), for the
# tests of the program's SQL Server path. It is built once from the sources in
# ../shared/servidor-tsql (or a folder given) into a cache outside the clone,
# so a second run only starts it (seconds).
#
#   servidor-tsql.sh construir [FUENTES]   build it (about 10 minutes the first time)
#   servidor-tsql.sh arrancar  [FUENTES]   build if needed, start on 127.0.0.1, wait for a login
#   servidor-tsql.sh parar                 stop it
#   servidor-tsql.sh estado                say whether it answers; exit 0 when it does
#   servidor-tsql.sh variable              print the DC_SQLSERVER value the tests read
#   servidor-tsql.sh fuentes   [FUENTES]   print the sources folder; exit 1 when there is none
#
# Environment: DC_SERVIDOR_CACHE (default /var/cache/defconsultas), DC_SERVIDOR_PUERTO
# (default 1433). Login babelfish_user / Bbf_12345678 (loopback only).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
version=servidor-tsql-4.2.0
cache=${DC_SERVIDOR_CACHE:-/var/cache/defconsultas}
prefijo="$cache/$version"
datos="$cache/$version-datos"
puerto=${DC_SERVIDOR_PUERTO:-1433}
usuario=babelfish_user
clave=Bbf_12345678

como=()
[ "$(id -u)" = 0 ] && como=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)

# The sources: the folder given, or ../shared/servidor-tsql/fuentes beside the
# clone (for a git worktree, beside its main clone).
fuentes_de() {
  local dir=${1:-} comun
  if [ -z "$dir" ]; then
    dir=$raiz/../shared/servidor-tsql/fuentes
    if [ ! -d "$dir" ] && comun=$(git -C "$raiz" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
      dir=$(dirname "$comun")/../shared/servidor-tsql/fuentes
    fi
  fi
  [ -d "$dir" ] || { echo "servidor-tsql: no están las fuentes en $dir" >&2; exit 1; }
  (cd "$dir" && pwd)
}

# The build script beside the sources, or the copy one level up.
script_construir() {
  local f
  for f in "$1/construir.sh" "$1/../construir.sh"; do
    [ -x "$f" ] && { echo "$f"; return; }
  done
  echo "servidor-tsql: no está construir.sh junto a $1" >&2; exit 1
}

instalar_dependencias() {
  local paquetes=(build-essential bison flex libicu-dev libxml2-dev libssl-dev libossp-uuid-dev uuid-dev
                  libutfcpp-dev pkg-config cmake openjdk-17-jre-headless freetds-bin xz-utils util-linux)
  local faltan=() p
  for p in "${paquetes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  if ((${#faltan[@]})); then
    echo "Instalando: ${faltan[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
  fi
}

construido() {
  [ -f "$prefijo/.stamp" ]
}

construir() {
  instalar_dependencias
  local src; src=$(fuentes_de "${1:-}")
  if construido; then return; fi
  "${sudo_cmd[@]}" mkdir -p "$cache"
  [ -w "$cache" ] || "${sudo_cmd[@]}" chown "$(id -u):$(id -g)" "$cache"
  echo "Construyendo el servidor en $prefijo (unos 10 minutos la primera vez)..."
  local t0=$SECONDS
  bash "$(script_construir "$src")" "$prefijo" "$src"
  echo "Servidor construido en $((SECONDS - t0)) s"
}

# A TDS login that answers a statement.
responde() {
  printf 'SELECT 1\ngo\nquit\n' | timeout 10 tsql -H 127.0.0.1 -p "$puerto" -U "$usuario" -P "$clave" 2>&1 \
    | grep -q "(1 row affected)"
}

en_marcha() {
  [ -f "$datos/postmaster.pid" ] && "${como[@]}" "$prefijo/bin/pg_ctl" -D "$datos" status >/dev/null 2>&1
}

arrancar() {
  construir "${1:-}"
  local t0=$SECONDS
  if ! en_marcha; then
    local script; script=$(script_construir "$(fuentes_de "${1:-}")")
    bash "$(dirname "$script")/arrancar.sh" "$prefijo" "$datos" "$puerto"
  fi
  local i
  for ((i = 0; i < 60; i++)); do
    if responde; then
      echo "Servidor listo en 127.0.0.1:$puerto ($((SECONDS - t0)) s); DC_SQLSERVER=$(variable)"
      return
    fi
    sleep 1
  done
  echo "servidor-tsql: el servidor no responde en 127.0.0.1:$puerto (registro: $datos.sock/server.log)" >&2
  exit 1
}

parar() {
  if en_marcha; then
    "${como[@]}" "$prefijo/bin/pg_ctl" -D "$datos" -m fast -w stop >/dev/null
    echo "Servidor detenido"
  else
    echo "El servidor no estaba en marcha"
  fi
}

variable() {
  echo "127.0.0.1,$puerto,$usuario,$clave"
}

orden=${1:-estado}
shift || true
case "$orden" in
  construir) construir "$@" ;;
  arrancar) arrancar "$@" ;;
  parar) parar ;;
  estado)
    if construido && en_marcha && responde; then
      echo "En marcha en 127.0.0.1:$puerto"
    else
      echo "No responde en 127.0.0.1:$puerto$(construido || echo ' (sin construir)')"; exit 1
    fi ;;
  variable) variable ;;
  fuentes) fuentes_de "$@" ;;
  *) sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
