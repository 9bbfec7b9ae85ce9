#pragma once
// The work periods' part of the staff module's registration: the edit
// forms of the work table (TWorkEdit; TWorkEditHenter for the pickers'
// work table). Calling it again changes nothing.
void RegisterStaffWork();
