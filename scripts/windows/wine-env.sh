# Sourced by the scripts that run Windows programs under Wine. wine_start makes a throwaway
# prefix (WINEPREFIX) under a temporary folder, makes a CJK font and the Chinese code page
# available to it, and starts its wineserver ahead of the programs; wine_stop ends that server
# and removes the prefix. Nothing outside the temporary folder is touched.
wine_root=
wine_start() {
  wine_root=$(mktemp -d "${TMPDIR:-/tmp}/corvella-wine.XXXXXX")
  export WINEPREFIX=$wine_root/prefix WINEDEBUG=-all WINEARCH=win64
  # No Gecko or Mono installer prompts: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The Chinese code page (936) is what a Windows of the programs' users has.
  mkdir -p "$wine_root/locale"
  localedef -i zh_CN -f UTF-8 "$wine_root/locale/zh_CN.UTF-8" >/dev/null 2>&1 || true
  export LOCPATH=$wine_root/locale LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  wine wineboot --init >/dev/null 2>&1 </dev/null
  # Wine links the profile's Desktop, Documents, Templates and the like to the Unix home:
  # made plain folders, nothing a program under test writes or cleans there leaves the prefix.
  local link
  find "$WINEPREFIX/drive_c/users" -type l 2>/dev/null | while read -r link; do
    rm -f "$link" && mkdir -p "$link"
  done
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  ln -sf /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  ln -sf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/" 2>/dev/null || true
  local face
  for face in SimSun NSimSun "Microsoft YaHei"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
      /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1 </dev/null
  done
  # A server started now, detached from our output, keeps each program's start short.
  wineserver -p >/dev/null 2>&1 </dev/null || true
}
wine_stop() {
  [ -n "$wine_root" ] || return 0
  WINEPREFIX=$wine_root/prefix wineserver -k >/dev/null 2>&1 || true
  rm -rf "$wine_root"
  wine_root=
}
