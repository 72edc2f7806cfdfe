; The Kinemo installer: the program, a Start-menu entry, "Open with" for the six media kinds,
; and an uninstaller. makensis -DVERSION=... -DPUBLISHER=... -DARCH=x86_64|x86 -DFOLDER=FOLDER
; -DOUTFILE=setup.exe kinemo.nsi takes kinemo.exe, README.txt and LICENSE.txt from FOLDER.
; Of the program's processor, like the program: the 64-bit one runs where no 32-bit parts are.
!if ${ARCH} == "x86_64"
    Target amd64-unicode
    !define PROGRAM_FILES "$PROGRAMFILES64"
    !define REGISTRY_VIEW 64
!else
    Target x86-unicode
    !define PROGRAM_FILES "$PROGRAMFILES32"
    !define REGISTRY_VIEW 32
!endif
!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "Kinemo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Kinemo"
InstallDirRegKey HKLM "Software\Kinemo" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kinemo"
!define APPLICATION_KEY "Software\Classes\Applications\kinemo.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; Offers the program for a kind of file without taking the kind's default away.
!macro OfferFor EXTENSION
    WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" "${EXTENSION}" ""
    WriteRegStr HKLM "Software\Classes\${EXTENSION}\OpenWithList\kinemo.exe" "" ""
!macroend
!macro WithdrawFrom EXTENSION
    DeleteRegKey HKLM "Software\Classes\${EXTENSION}\OpenWithList\kinemo.exe"
!macroend

Function .onInit
    SetRegView ${REGISTRY_VIEW}
FunctionEnd

Function un.onInit
    SetRegView ${REGISTRY_VIEW}
FunctionEnd

Section "Kinemo"
    SetOutPath "$INSTDIR"
    File "${FOLDER}/kinemo.exe"
    File "${FOLDER}/README.txt"
    File "${FOLDER}/LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\Kinemo.lnk" "$INSTDIR\kinemo.exe"

    WriteRegStr HKLM "Software\Kinemo" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "Kinemo"
    WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\kinemo.exe" "%1"'
    !insertmacro OfferFor ".avi"
    !insertmacro OfferFor ".mpg"
    !insertmacro OfferFor ".mpeg"
    !insertmacro OfferFor ".dat"
    !insertmacro OfferFor ".mov"
    !insertmacro OfferFor ".mp3"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kinemo"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    ; What the installed files take, in KiB, as the list of programs shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kinemo.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Kinemo.lnk"
    !insertmacro WithdrawFrom ".avi"
    !insertmacro WithdrawFrom ".mpg"
    !insertmacro WithdrawFrom ".mpeg"
    !insertmacro WithdrawFrom ".dat"
    !insertmacro WithdrawFrom ".mov"
    !insertmacro WithdrawFrom ".mp3"
    DeleteRegKey HKLM "${APPLICATION_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Kinemo"
    Delete "$INSTDIR\kinemo.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
