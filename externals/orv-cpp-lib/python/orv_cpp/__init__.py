"""The base library's Python bindings; the compiled submodule cpp holds them."""
from .cpp import *  # noqa: F401,F403
