// A header of the upper layer of the fixture.
#pragma once
