// The sensor pages: slots, ranges, gains and calibration coefficients.
#include "kovradebug/KovraDebugForm.h"

void TKovraDebug::LoadSensorIndexComboBoxDropDown() {}
void TKovraDebug::DeforSensorIndexComboBoxDropDown() {}
void TKovraDebug::LoadSensorIndexComboBoxChange() {}
void TKovraDebug::DeforSensorIndexComboBoxChange() {}
void TKovraDebug::LoadAmplifyOneComboBoxChange() {}
void TKovraDebug::DeforAmplifyOneComboBoxChange() {}
void TKovraDebug::LoadRangeComboBoxChange() {}
void TKovraDebug::DeforRangeComboBoxChange() {}
void TKovraDebug::AddLoadItemBtnClick() {}
void TKovraDebug::AddDeforItemBtnClick() {}
void TKovraDebug::SaveLoadItemBtnClick() {}
void TKovraDebug::SaveDeforItemBtnClick() {}
void TKovraDebug::DelLoadItemBtnClick() {}
void TKovraDebug::DelDeforItemBtnClick() {}
void TKovraDebug::BitBtn6Click() {}
void TKovraDebug::BitBtn7Click() {}
void TKovraDebug::BitBtn8Click() {}
void TKovraDebug::BitBtn9Click() {}
