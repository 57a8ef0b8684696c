; The installer of the viewer for 64-bit Windows: per machine (Program Files, for every user) or
; per user (the user's own programs folder), a Start-menu entry, an uninstaller listed in the
; system's list of programs, and the viewer among the programs that "Open with" offers for .dat
; files, without becoming their program. The uninstaller removes all of it.
;
;   makensis -DVERSION=1.0.0 -DSOURCE=<portable folder> -DFILES=<list> -DICON=<.ico>
;            -DOUTFILE=<installer.exe> tiveron-viewer.nsi
;
; FILES names an include file of the uninstaller's Delete and RMDir lines for what SOURCE holds,
; deepest first, so that it removes what it installed and nothing else.
;
; Silent: "installer.exe /S /ALLUSERS" or "/S /CURRENTUSER" (the default without rights), and
; "/D=<folder>" last for another folder; the uninstaller likewise with /S.

Unicode true
; Windows of today has no 32-bit side in every setup (Wine without WoW64 neither): a 64-bit stub.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define APP "tiveron-viewer"
!define NAME "Просмотр вопросов «Тиверон»"
!define PROGID "TiveronViewer.Base"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Tiveron Viewer"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

Name "${NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
BrandingText "${APP} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка: ${NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" ""

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${APP}.exe"

  ; SHCTX is HKLM for a machine's install and HKCU for a user's (MultiUser.nsh sets it).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP}.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; "Open with": the program, a kind of file of its own, and .dat among the kinds that may open
  ; with it. The default program of .dat stays as it is.
  WriteRegStr SHCTX "Software\Classes\Applications\${APP}.exe" "FriendlyAppName" "${NAME}"
  WriteRegStr SHCTX "Software\Classes\Applications\${APP}.exe\SupportedTypes" ".dat" ""
  WriteRegStr SHCTX "Software\Classes\Applications\${APP}.exe\shell\open\command" "" '"$INSTDIR\${APP}.exe" -- "%1"'
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "База вопросов «Тиверон»"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${APP}.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${APP}.exe" -- "%1"'
  WriteRegStr SHCTX "Software\Classes\.dat\OpenWithProgids" "${PROGID}" ""
SectionEnd

Section "Uninstall"
  DeleteRegValue SHCTX "Software\Classes\.dat\OpenWithProgids" "${PROGID}"
  ; The key of .dat itself stays when another program keeps something in it.
  DeleteRegKey /ifempty SHCTX "Software\Classes\.dat\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.dat"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\${APP}.exe"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's folder of programs, which a user's install made when it was the first one there.
  ${If} $MultiUser.InstallMode == "CurrentUser"
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
SectionEnd
