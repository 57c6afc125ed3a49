// The 3-D controls entry points report success, as the programs expect.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctl3d.h>

TEST(Ctl3d, EveryCallSucceeds)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    EXPECT_TRUE(Ctl3dRegister(instance));
    EXPECT_TRUE(Ctl3dAutoSubclass(instance));
    EXPECT_TRUE(Ctl3dColorChange());
    EXPECT_TRUE(Ctl3dUnregister(instance));
}
