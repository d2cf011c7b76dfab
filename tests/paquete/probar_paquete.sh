#!/usr/bin/env bash
# The package as an administrator meets it: built with CPack, its dependencies
# and files checked, unpacked into a scratch root, and the unpacked program
# started with the demo's launch string on an X server of its own until the
# editor shows, with the demo made in the user's data folder. A second start
# keeps that demo. Usage: probar_paquete.sh BUILD_DIR CPACK
set -euo pipefail
build=$1
cpack=$2
editor='Definición de Consultas del Sistema'
lanzamiento='@Server=LOCAL; @DbName=EMPRESA; @Usuario=ADMIN; @Password=EMPRESA;'

for herramienta in dpkg-deb dpkg-query Xvfb xdotool sqlite3; do
  if ! command -v "$herramienta" >/dev/null; then
    echo "SKIP: falta $herramienta"
    exit 77
  fi
done

tmp=$(mktemp -d)
xvfb=
programa=
limpiar() {
  [ -n "$programa" ] && kill "$programa" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap limpiar EXIT
falla() { echo "FALLA: $*"; exit 1; }
t0=$SECONDS

# ---- The package ----
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  falla "cpack no hizo el paquete"
fi
deb=$(ls "$tmp"/cpack/*.deb)
echo "paquete: $(basename "$deb") ($(du -h "$deb" | cut -f1)) en $((SECONDS - t0)) s"

# Every dependency is a package of this Debian release (one of each group of alternatives).
IFS=',' read -ra grupos <<<"$(dpkg-deb -f "$deb" Depends)"
for grupo in "${grupos[@]}"; do
  hallado=
  IFS='|' read -ra alternativas <<<"$grupo"
  for alternativa in "${alternativas[@]}"; do
    nombre=$(sed -E 's/\(.*\)//; s/:any//; s/[[:space:]]//g' <<<"$alternativa")
    if dpkg-query -W -f='${Status}' "$nombre" 2>/dev/null | grep -q 'install ok installed' \
       || apt-cache show "$nombre" >/dev/null 2>&1; then
      hallado=1
    fi
  done
  [ -n "$hallado" ] || falla "la dependencia '$grupo' no es un paquete de Debian"
done

contenido=$(dpkg-deb -c "$deb" | awk '{print $6}')
for ruta in ./usr/bin/defconsultas ./usr/lib/defconsultas/defconsultas.so ./usr/lib/defconsultas/crear_demo \
            ./usr/share/defconsultas/Styles/Aluminio.qss ./usr/share/defconsultas/htmlhelp/quorivax.html \
            ./usr/share/defconsultas/iconos/defconsultas.svg ./usr/share/applications/defconsultas.desktop \
            ./usr/share/icons/hicolor/scalable/apps/defconsultas.svg ./usr/share/doc/defconsultas/copyright; do
  grep -qxF "$ruta" <<<"$contenido" || falla "el paquete no trae $ruta"
done

# Debian's own checks, where lintian is there; its warnings are shown, its errors fail.
if command -v lintian >/dev/null; then
  estado=0
  informe=$(lintian --fail-on error "$deb" 2>&1) || estado=$?
  grep -v 'root privileges' <<<"$informe" || true
  [ "$estado" -eq 0 ] || falla "lintian halla errores en el paquete"
fi

raiz="$tmp/raiz"
dpkg -x "$deb" "$raiz"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$raiz/usr/share/applications/defconsultas.desktop" || falla "entrada de escritorio inválida"
fi

# ---- The installed program, on an X server of its own ----
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/pantalla" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/pantalla" ] && break; sleep 0.1; done
[ -s "$tmp/pantalla" ] || falla "Xvfb no arrancó"
export DISPLAY=":$(head -n1 "$tmp/pantalla")"

casa="$tmp/casa"
mkdir -p "$casa"
datos="$casa/.local/share/DefConsultas/datos"

iniciar() {
  env -u QT_QPA_PLATFORM HOME="$casa" XDG_DATA_HOME="$casa/.local/share" XDG_CONFIG_HOME="$casa/.config" \
    XDG_RUNTIME_DIR="$tmp" "$raiz/usr/bin/defconsultas" "$lanzamiento" >>"$tmp/programa.log" 2>&1 &
  programa=$!
  local desde=$SECONDS
  until xdotool search --onlyvisible --name "^${editor}\$" >/dev/null 2>&1; do
    if ! kill -0 "$programa" 2>/dev/null; then
      cat "$tmp/programa.log"
      falla "el programa instalado terminó sin mostrar el editor"
    fi
    ((SECONDS - desde < 60)) || { cat "$tmp/programa.log"; falla "el editor no apareció en 60 s"; }
    sleep 0.2
  done
  echo "editor a la vista en $((SECONDS - desde)) s"
}
terminar() {
  kill -TERM "$programa"
  local estado=0
  wait "$programa" || estado=$?
  programa=
  [ "$estado" -eq 0 ] || falla "el programa terminó con $estado"
}

iniciar
[ -f "$datos/EMPRESA.db" ] && [ -f "$datos/KV_ESTADISTICAS.db" ] || falla "no se creó la demostración en $datos"
terminar

# The packaged extension writes the demo as the program does; the next start keeps it.
extension="$raiz/usr/lib/defconsultas/defconsultas"
salida=$(sqlite3 -bail -cmd ".load $extension" "$datos/EMPRESA.db" \
  "INSERT INTO MA_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('Z0001', 'Ñandú'); PRAGMA integrity_check;")
[ "$salida" = ok ] || falla "la extensión del paquete: $salida"
iniciar
terminar
[ "$(sqlite3 -cmd ".load $extension" "$datos/EMPRESA.db" "SELECT CODIGO FROM MA_CLIENTES WHERE RAZON_SOCIAL = 'ñandú'")" = Z0001 ] \
  || falla "la segunda vez se rehízo la demostración"

echo "paquete probado en $((SECONDS - t0)) s"
