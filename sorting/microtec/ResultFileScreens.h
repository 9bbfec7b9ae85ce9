#pragma once
// The grading lines that read a grader's result files: Greefa
// ("TSorteringGreefa") and MicroTec ("TSorteringMicroTekFile").

void RegisterResultFileScreens();
