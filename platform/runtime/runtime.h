// Everything of the runtime's value model in one include.
#pragma once

#include "platform/runtime/any.h"
#include "platform/runtime/array.h"
#include "platform/runtime/blob.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/messagebox.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/string.h"
