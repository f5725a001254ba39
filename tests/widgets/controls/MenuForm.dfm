object MenuForm: TMenuForm
  Left = 100
  Top = 100
  Caption = 'Меню'
  ClientHeight = 200
  ClientWidth = 400
  Menu = MainMenu1
  PixelsPerInch = 96
  TextHeight = 13
  object MainMenu1: TAdvMainMenu
    OwnerDraw = False
    Version = '9.9.9.9'
    Left = 8
    Top = 8
    object MMCommands: TMenuItem
      Caption = 'Команды БО'
      object MMStartMes: TMenuItem
        Caption = 'Запустить измерения'
      end
      object N3: TMenuItem
        Caption = '-'
      end
      object MMStopMes: TMenuItem
        Caption = 'Остановить измерения'
        Enabled = False
      end
    end
  end
end
