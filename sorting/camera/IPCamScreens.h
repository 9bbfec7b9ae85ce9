#pragma once
// The camera window's screen ("TIPCamWin", the main menu's "IP-Cam") and
// the question the main window asks after login: whether the camera opens
// by itself ("AutoStart" of "CONFIG\IPCam.cfg").

// Registers the screen. Called from the sorting module's registration.
void RegisterIPCam();

// True when this workstation's camera settings have "AutoStart" on.
bool IPCamAutoStartSet();
