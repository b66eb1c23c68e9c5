; The Windows installer: per machine into C:\Program Files\Pad_wright\, a Start-menu entry
; 「Pad_wright」for PC and an uninstaller; Japanese; /S installs (and uninstalls) silently.
; A 64-bit installer, for the 64-bit program (and a Wine without 32-bit support). Neither the
; installer nor the uninstaller goes on while the program runs (it holds the mutex
; "Pad_wright-running"): asked to close it (再試行 / キャンセル); silent, they stop.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "「Pad_wright」for PC"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pad_wright"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText " "

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\padwright.exe"
!define MUI_FINISHPAGE_RUN_TEXT "「Pad_wright」for PC を起動する"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pad_wright"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; Until the program no longer runs, or the user gives up.
!macro WaitUntilNotRunning ID
    retry_${ID}:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Pad_wright-running") p .r0'
    StrCmp $0 0 free_${ID}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "「Pad_wright」for PC が実行中です。終了してから「再試行」を押してください。" \
        /SD IDCANCEL IDRETRY retry_${ID}
    SetErrorLevel 3
    Quit
    free_${ID}:
!macroend

Function .onInit
    !insertmacro WaitUntilNotRunning install
FunctionEnd

Function un.onInit
    !insertmacro WaitUntilNotRunning uninstall
FunctionEnd

Section "Pad_wright"
    SetRegView 64
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\「Pad_wright」for PC.lnk" "$INSTDIR\padwright.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "「Pad_wright」for PC"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Pad_wright developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\padwright.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    Delete "$SMPROGRAMS\「Pad_wright」for PC.lnk"
    RMDir /r "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; What a killed editor of an older version left beside the settings: nothing of the user's.
    SetShellVarContext current
    Delete "$LOCALAPPDATA\padwright\session-*.lock"
SectionEnd
