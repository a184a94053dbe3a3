; The Windows installer, in Polish. By default it installs for the current
; user only, without administrator rights, into the user's own programs
; folder; /S installs and uninstalls silently. Three Start-menu shortcuts:
; the window, and the clipboard cleaner with its hot key, plainly and with
; the paragraphs joined.
;
; makensis defines (packaging/windows/CMakeLists.txt passes them):
;   VERSION     1.0.0
;   APP_ID      the reverse-DNS application id, names the uninstall entry
;   PUBLISHER   shown in the installed-programs list
;   WEB         the program's web page
;   FILES       folder holding the programs and the text files
;   ICON        the program's icon (.ico)
;   OUTFILE     the installer to write
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Pryzmol Wertal"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define UNINSTALLER "odinstaluj.exe"
!define CLEANER "pryzmol-wertal-clean-clipboard.exe"
!define CLEANER_SHORTCUT "$SMPROGRAMS\Oczyść schowek.lnk"
; Windows starts a Start-menu shortcut by its hot key. Ctrl+Alt is AltGr to
; Windows, so the letter is none that a Polish keyboard types with AltGr
; (ą ć ę ł ń ó ś ź ż, €: A C E L N O S X Z U); W as in Wertal and Wklej.
!define CLEANER_HOT_KEY "CONTROL|ALT|W"
; The joining variant on the same key with Shift, for "more": AltGr+Shift
; types the capitals of the same letters, so W is free there too.
!define JOINING_SHORTCUT "$SMPROGRAMS\Oczyść schowek i złącz akapity.lnk"
!define JOINING_OPTIONS "--zlacz-akapity --tylko-na-poczatku"
!define JOINING_HOT_KEY "CONTROL|ALT|SHIFT|W"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Ten kreator zainstaluje program ${PRODUCT} ${VERSION} dla bieżącego użytkownika; uprawnienia administratora nie są potrzebne.$\r$\n$\r$\nKliknij przycisk „Dalej”, aby kontynuować."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\pryzmol-wertal.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\CZYTAJ.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Pokaż plik CZYTAJ.txt"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileDescription" "Instalator programu ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_POLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_POLISH} "LegalCopyright" "© ${PUBLISHER}, licencja MIT"

; Installed and removed one by one, so that the uninstaller never deletes a
; file it did not bring.
!macro PW_FILES DO
  !insertmacro ${DO} "pryzmol-wertal.exe"
  !insertmacro ${DO} "pryzmol-wertal-cli.exe"
  !insertmacro ${DO} "${CLEANER}"
  !insertmacro ${DO} "CZYTAJ.txt"
  !insertmacro ${DO} "LICENCJA.txt"
  !insertmacro ${DO} "LICENCJA-mingw-w64.txt"
  !insertmacro ${DO} "LICENCJA-GCC.txt"
  !insertmacro ${DO} "LICENCJA-GPL-3.txt"
!macroend
!macro PW_INSTALL NAME
  File "${FILES}\${NAME}"
!macroend
!macro PW_REMOVE NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro PW_FILES PW_INSTALL
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pryzmol-wertal.exe"
  CreateShortcut "${CLEANER_SHORTCUT}" "$INSTDIR\${CLEANER}" "" "$INSTDIR\${CLEANER}" 0 \
    SW_SHOWNORMAL "${CLEANER_HOT_KEY}" "Usuwa znaki cytowania z tekstu w schowku"
  CreateShortcut "${JOINING_SHORTCUT}" "$INSTDIR\${CLEANER}" "${JOINING_OPTIONS}" \
    "$INSTDIR\${CLEANER}" 0 SW_SHOWNORMAL "${JOINING_HOT_KEY}" \
    "Usuwa znaki cytowania z tekstu w schowku i łączy wiersze akapitów"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEB}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pryzmol-wertal.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Windows does not delete the file of a running program: rather than leave
  ; half an installation behind, stop before anything is removed.
  retry:
  ClearErrors
  Delete "$INSTDIR\pryzmol-wertal.exe"
  IfErrors 0 program_removed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Program ${PRODUCT} jest uruchomiony. Zamknij go i kliknij „Ponów”." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort "Program ${PRODUCT} jest uruchomiony; nic nie zostało usunięte."
  program_removed:
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "${CLEANER_SHORTCUT}"
  Delete "${JOINING_SHORTCUT}"
  !insertmacro PW_FILES PW_REMOVE
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
