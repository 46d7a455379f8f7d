; The Windows installer: the licence, then the programs and their documents under Program
; Files, a Start-menu folder, an entry in the system's list of programs and an uninstaller
; that removes what the installer put there. Made by scripts/windows.sh package:
;   makensis -DVERSION=1.0.0 -DARCH=x86_64 -DFILES=folder -DICON=zerlo.ico
;            -DOUTFILE=setup.exe [-DPUBLISHER=name] [-DHELP_LINK=address] zerlo.nsi
; FILES is the folder the zip holds.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Name "Zerlo ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
LicenseData "${FILES}\LICENSE.txt"
!if "${ARCH}" == "x86_64"
  InstallDir "$PROGRAMFILES64\Zerlo"
!else
  InstallDir "$PROGRAMFILES\Zerlo"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zerlo"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro registryView
  !if "${ARCH}" == "x86_64"
    SetRegView 64
  !endif
!macroend


Section
  SetShellVarContext all
  !insertmacro registryView
  SetOutPath "$INSTDIR"
  File "${FILES}\zerlo.exe"
  File "${FILES}\zerlow.exe"
  File "${FILES}\SDL2.dll"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  SetOutPath "$INSTDIR\licences"
  File "${FILES}\licences\*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcuts start in the profile folder of the user who starts them (the working
  ; folder is the last output folder: the shell expands the variable when it starts one).
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateDirectory "$SMPROGRAMS\Zerlo"
  CreateShortcut "$SMPROGRAMS\Zerlo\Zerlo.lnk" "$INSTDIR\zerlow.exe" "" "$INSTDIR\zerlow.exe" 0
  CreateShortcut "$SMPROGRAMS\Zerlo\Zerlo in the console.lnk" "$INSTDIR\zerlo.exe" "--terminal" \
    "$INSTDIR\zerlo.exe" 0
  CreateShortcut "$SMPROGRAMS\Zerlo\Zerlo README.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\Zerlo\Uninstall Zerlo.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zerlo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\zerlow.exe",0'
  !ifdef PUBLISHER
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  !endif
  !ifdef HELP_LINK
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HELP_LINK}"
  !endif
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB, as the list of programs shows it: the sections' files.
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller runs from a copy of itself, started by the original, which then ends;
; the original can be deleted only once it has. It is tried for up to 30 s; then it is
; left for Windows to delete at the next start, as Windows does with a file in use, and
; the folder with it.
!macro deleteUninstaller
  StrCpy $0 0
  retry:
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    IfErrors 0 deleted
    IntOp $0 $0 + 1
    IntCmp $0 300 later
    Sleep 100
    Goto retry
  later:
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  deleted:
!macroend

; Only the files the installer put there: a folder chosen by hand may hold others.
Section "Uninstall"
  SetShellVarContext all
  !insertmacro registryView
  Delete "$INSTDIR\zerlo.exe"
  Delete "$INSTDIR\zerlow.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  !insertmacro deleteUninstaller
  RMDir "$INSTDIR"
  IfRebootFlag 0 +2
    RMDir /REBOOTOK "$INSTDIR"
  Delete "$SMPROGRAMS\Zerlo\Zerlo.lnk"
  Delete "$SMPROGRAMS\Zerlo\Zerlo in the console.lnk"
  Delete "$SMPROGRAMS\Zerlo\Zerlo README.lnk"
  Delete "$SMPROGRAMS\Zerlo\Uninstall Zerlo.lnk"
  RMDir "$SMPROGRAMS\Zerlo"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
