; The installer of the viewer for 64-bit Windows 10 1809 or later: per machine (Program Files, for
; every user) or per user (the user's own programs folder), a Start-menu entry, an uninstaller
; listed in Settings' list of apps, and the viewer among the programs that "Open with" offers for
; .dat files, without becoming their program. The uninstaller removes all of it.
;
;   makensis -DVERSION=1.0.0 -DSOURCE=<portable folder> -DFILES=<list> -DICON=<.ico>
;            -DLICENSE=<the program's licence> -DPUBLISHER=<name> -DCOPYRIGHT=<notice>
;            -DURL=<home page> -DOUTFILE=<installer.exe> tiveron-viewer.nsi
;
; FILES names an include file of the uninstaller's Delete and RMDir lines for what SOURCE holds,
; deepest first, so that it removes what it installed and nothing else. Installing over an
; installed copy of the same scope first runs that copy's own uninstaller, which knows its files.
;
; Silent: "installer.exe /S /ALLUSERS" (an administrator's elevated prompt) or "/S /CURRENTUSER"
; (the default without an administrator's rights), and "/D=<folder>" last for another folder; the
; uninstaller likewise with /S. The exit code is 0 on success; nothing is changed when it is
;   5     an install or uninstall for all users without an administrator's rights,
;   32    the installed program runs (interactively: the user chose Cancel),
;   1150  Windows is older than Windows 10 1809,
; and 1 or 2 as NSIS has them (cancelled by the user, stopped by an error).

Unicode true
; Windows of today has no 32-bit side in every setup (Wine without WoW64 neither): a 64-bit stub.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define APP "tiveron-viewer"
; The application title, as the program's own version resource and its task-bar entry have it.
!define NAME "Просмотр вопросов $\"Тиверон$\""
; A file name cannot hold a double quote: the Start-menu entry's file is named without them.
!define SHORTCUT "Просмотр вопросов Тиверон"
!define PROGID "TiveronViewer.Base"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
; What Qt 6 runs on: Windows 10 1809 (build 17763) or later.
!define MIN_BUILD 17763

; Highest: an administrator is asked for elevation as the installer starts and may then install
; for all users or for himself; a standard user is not asked and installs for himself alone.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Tiveron Viewer"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
; Each choice of scope sets the default folder; these put back the one that the command line
; (/D=) or the uninstaller's own place gave.
!define MULTIUSER_INSTALLMODE_FUNCTION KeepGivenFolder
!define MULTIUSER_INSTALLMODE_UNFUNCTION un.KeepGivenFolder
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "Для этого нужны права администратора."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "Для этого нужны права администратора."
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Устанавливать и удалять программу для всех пользователей этого компьютера может только администратор."
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinVer.nsh

Name "${NAME}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"

Var GivenFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The GNU GPL asks nothing of the one who only installs and runs the program: shown, not accepted.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Программа распространяется на условиях GNU GPL версии 3 или более поздней; принимать их для установки не нужно. Лицензии всех частей программы — в папке licenses."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; The uninstaller carries the installer's version resource, so the description names both.
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "${NAME}: установка и удаление"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${COPYRIGHT}, GNU GPL 3+"

; Ends the installer or uninstaller at once, with nothing changed; silently without the box.
!macro REFUSE TEXT CODE
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel ${CODE}
  Quit
!macroend

; MultiUser.nsh's own refusal of /ALLUSERS shows its box in a silent run too and ends with 0.
!macro REFUSE_ALL_USERS_WITHOUT_RIGHTS UN
  ${${UN}GetParameters} $0
  ClearErrors
  ${${UN}GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
    ${AndIf} $1 != "Power"
      !insertmacro REFUSE "${MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE}" 5
    ${EndIf}
  ${EndIf}
!macroend

; Windows lets no one write to the file of a program that runs: while the viewer in FOLDER runs,
; the user may close it and retry, or cancel; a silent run ends.
!macro REFUSE_WHILE_RUNNING FOLDER
  ${Do}
    ${IfNot} ${FileExists} "${FOLDER}\${APP}.exe"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $R9 "${FOLDER}\${APP}.exe" a
    ${IfNot} ${Errors}
      FileClose $R9
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Программа ${NAME} запущена из папки ${FOLDER}. Закройте её и нажмите $\"Повторить$\"." /SD IDCANCEL IDCANCEL`
      SetErrorLevel 32
      Quit
    ${EndIf}
  ${Loop}
!macroend

!macro SHELL_ASSOCIATIONS_CHANGED
  ; SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, NULL, NULL): Explorer reads "Open with" anew.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Function .onInit
  ${IfNot} ${AtLeastBuild} ${MIN_BUILD}
    !insertmacro REFUSE "Программе ${NAME} нужна Windows 10 версии 1809 или более новая." 1150
  ${EndIf}
  !insertmacro REFUSE_ALL_USERS_WITHOUT_RIGHTS ""
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function KeepGivenFolder
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro REFUSE_ALL_USERS_WITHOUT_RIGHTS un.
  ; The folder the uninstaller is in (or _?=), not the one the registry names.
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Function un.KeepGivenFolder
  StrCpy $INSTDIR $GivenFolder
FunctionEnd

Section "Install"
  ; The copy already installed in this scope, which its own uninstaller removes first: another
  ; build may have other files.
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  !insertmacro REFUSE_WHILE_RUNNING "$INSTDIR"
  ${If} $R0 != ""
  ${AndIf} $R0 != $INSTDIR
    !insertmacro REFUSE_WHILE_RUNNING "$R0"
  ${EndIf}
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
    ; _?= runs it in place and waits for it; it cannot remove itself then.
    ClearErrors
    ExecWait '"$R0\uninstall.exe" /S /$MultiUser.InstallMode _?=$R0' $R1
    ${If} ${Errors}
    ${OrIf} $R1 != 0
      Abort "Не удалось удалить установленную копию из папки $R0 (код $R1)."
    ${EndIf}
    Delete "$R0\uninstall.exe"
    RMDir "$R0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\${APP}.exe" "" "" "" SW_SHOWNORMAL "" "${NAME}"

  ; SHCTX is HKLM for a machine's install and HKCU for a user's (MultiUser.nsh sets it).
  ${GetSize} "$INSTDIR" "/S=0K" $R2 $R3 $R4
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP}.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R2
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
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "База вопросов $\"Тиверон$\""
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${APP}.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${APP}.exe" -- "%1"'
  WriteRegStr SHCTX "Software\Classes\.dat\OpenWithProgids" "${PROGID}" ""
  !insertmacro SHELL_ASSOCIATIONS_CHANGED
SectionEnd

Section "Uninstall"
  !insertmacro REFUSE_WHILE_RUNNING "$INSTDIR"
  DeleteRegValue SHCTX "Software\Classes\.dat\OpenWithProgids" "${PROGID}"
  ; The key of .dat itself stays when another program keeps something in it.
  DeleteRegKey /ifempty SHCTX "Software\Classes\.dat\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.dat"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\${APP}.exe"
  !insertmacro SHELL_ASSOCIATIONS_CHANGED
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only the program's own folder: the folders around it (the user's Programs, a known folder of
  ; Windows) belong to Windows and to other programs.
  RMDir "$INSTDIR"
SectionEnd
